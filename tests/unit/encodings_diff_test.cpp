// Differential tests: the time formatter against GNU date, Base64 against coreutils base64 and
// the Windows-1251 code page against iconv. Each is skipped when its tool is missing.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/runtime/lib/base64.h"
#include "core/runtime/lib/codepage1251.h"
#include "core/runtime/lib/time_format.h"
#include "platform/process.h"

namespace mora {
namespace {

using platform::captureProgramApart;

// Sets an environment variable for the life of the object, then puts the old value back.
class EnvOverride {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer be valid once the variable is changed. The tzset call makes the C library read TZ
  // again, so later local time conversions follow the new zone.
  EnvOverride(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    EXPECT_EQ(::setenv(name, value.c_str(), 1), 0);
    ::tzset();
  }
  ~EnvOverride() {
    // An unset variable and an empty one are told apart: without an old value the variable is
    // removed, not set to "", since an empty TZ has a meaning of its own.
    EXPECT_EQ(old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_), 0);
    ::tzset();
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  // Just the pointer is kept, so the name must outlive the object; string literals, as used here,
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

// Standard output of a successful run, or nothing when the program is missing or failed.
std::optional<std::string> runTool(const std::string& name, const platform::Arguments& args,
                                   const platform::Input& input = std::nullopt) {
  auto run = captureProgramApart(name, args, input);
  if (!run || run.value().status != 0) return std::nullopt;
  return run.value().output;
}

// The marker tells the wanted implementation from another program of the same name, whose output
// could differ for good reasons. A tool that is missing or refuses --version counts as absent,
// which makes the tests skip and not fail.
bool toolAnswers(const std::string& name, const std::string& versionMarker) {
  const auto version = runTool(name, {"--version"});
  return version && version->find(versionMarker) != std::string::npos;
}

std::vector<std::string> splitOn(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos;
       start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// ---- Format-Time against GNU date ----

const char kFieldSeparator[] = "\x1f";
// A newline alone could not end a record, because the layout includes %n and so puts newlines
// inside the records.
const char kRecordEnd[] = "@@END@@";

// Conversions and flags that GNU date writes the same way (several of ours it lacks, and it
// treats a few flag combinations on composite conversions its own way).
std::vector<std::string> sharedConversions() {
  std::vector<std::string> conversions;
  for (const char* number : {"d", "e", "H", "k", "I", "l", "j", "m", "M", "S", "s",
                             "u", "w", "U", "W", "V", "y", "Y", "C", "G", "g"}) {
    for (const char* flags : {"", "-", "_", "0", "^", "5", "_5", "-5", "05", "1"}) {
      conversions.push_back(std::string("%") + flags + number);
    }
  }
  for (const char* name : {"a", "A", "b", "h", "B", "p", "Z"}) {
    for (const char* flags : {"", "^", "#", "10", "-10", "_10", "010", "^12", "#12"}) {
      conversions.push_back(std::string("%") + flags + name);
    }
  }
  for (const char* zone : {"z", ":z", "::z", ":::z"}) {
    for (const char* flags : {"", "-", "_", "0", "8", "_8", "-8", "011"}) {
      conversions.push_back(std::string("%") + flags + zone);
    }
  }
  for (const char* composite : {"c", "D", "F", "r", "R", "T", "x", "X"}) {
    for (const char* flags : {"", "^", "#"})
      conversions.push_back(std::string("%") + flags + composite);
  }
  for (const char* other : {"%P", "%n", "%t", "%%", "%1024d", "%30s", "plain text", "%Q", "%"}) {
    conversions.push_back(other);
  }
  return conversions;
}

// The fields are read as UTC whatever TZ says, so the samples are the same in each zone. Struct tm
// counts years from 1900 and months from 0: March 2021 becomes 121 and 2.
time_t utcInstant(int year, int month, int day, int hour, int minute, int second) {
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return ::timegm(&tm);
}

// Around the zones' clock changes, the turns of the years (where ISO weeks change years), the
// leap days, far past instants under local mean time, and a spread of random instants.
std::vector<int64_t> sampleInstants() {
  // clang-format off
  std::vector<int64_t> instants = {0, -1, 1, 951782400, 2147483647, -2147483648LL,
                                   -3000000000LL, -2500000000LL, 4102444800LL, 1700000000};
  // clang-format on
  const std::vector<time_t> changes = {
      utcInstant(2021, 3, 14, 7, 0, 0), utcInstant(2021, 11, 7, 6, 0, 0),   // New York
      utcInstant(2021, 3, 28, 1, 0, 0), utcInstant(2021, 10, 31, 1, 0, 0),  // Berlin
      utcInstant(1942, 9, 1, 0, 0, 0),  utcInstant(1945, 10, 15, 0, 0, 0),  // Kolkata
  };
  for (time_t change : changes) {
    for (int64_t delta : {-3601, -1, 0, 1, 3600}) instants.push_back(change + delta);
  }
  for (int year = 1969; year <= 2030; ++year) {
    for (int day : {28, 29, 30, 31}) instants.push_back(utcInstant(year - 1, 12, day, 12, 0, 0));
    for (int day : {1, 2, 3, 4}) instants.push_back(utcInstant(year, 1, day, 12, 0, 0));
  }
  for (int year : {1972, 2000, 2004, 2024}) instants.push_back(utcInstant(year, 2, 29, 23, 59, 59));
  // Years at and before 0, where centuries and two-digit years take the year's sign apart.
  for (int year : {101, 100, 99, 1, 0, -1, -2, -98, -101, -102, -201, -1001, -2024, -10000}) {
    for (int day : {28, 29, 30, 31}) instants.push_back(utcInstant(year - 1, 12, day, 12, 0, 0));
    for (int day : {1, 2, 3, 4}) instants.push_back(utcInstant(year, 1, day, 12, 0, 0));
  }
  std::mt19937_64 random(20240229);
  std::uniform_int_distribution<int64_t> anyInstant(-2208988800LL, 4102444800LL);
  for (int i = 0; i < 300; ++i) instants.push_back(anyInstant(random));
  return instants;
}

// GNU date hands %c and %x to the C library, whose %Y does not fill to four digits and whose %y
// takes the year modulo 100 (99 for the year -1), unlike date's own %Y and %y; the two agree
// again from the year 1000 on.
const int64_t kYear1000 = utcInstant(1000, 1, 1, 0, 0, 0);
bool isLocaleComposite(const std::string& conversion) {
  return conversion.size() >= 2 && conversion[0] == '%' &&
         (conversion.back() == 'c' || conversion.back() == 'x');
}

// The parameter is the value given to TZ.
class FormatTimeVersusDate : public ::testing::TestWithParam<const char*> {};

TEST_P(FormatTimeVersusDate, EverySharedConversionAgrees) {
  if (!toolAnswers("date", "GNU coreutils")) GTEST_SKIP() << "GNU date is not available";
  EnvOverride zone("TZ", GetParam());
  EnvOverride locale("LC_ALL", "C");
  const std::vector<std::string> conversions = sharedConversions();
  std::string layout;
  for (const std::string& conversion : conversions) layout += conversion + kFieldSeparator;
  layout += kRecordEnd;
  const std::vector<int64_t> instants = sampleInstants();
  std::string dates;
  for (int64_t t : instants) dates += "@" + std::to_string(t) + "\n";

  const auto fromDate = runTool("date", {"-f", "-", "+" + layout}, dates);
  ASSERT_TRUE(fromDate.has_value());
  const std::vector<std::string> records = splitOn(*fromDate, std::string(kRecordEnd) + "\n");
  ASSERT_EQ(records.size(), instants.size() + 1);

  for (size_t i = 0; i < instants.size(); ++i) {
    const std::optional<std::string> ours = formatLocalTime(instants[i], layout);
    ASSERT_TRUE(ours.has_value());
    const std::vector<std::string> expected = splitOn(records[i], kFieldSeparator);
    const std::vector<std::string> actual = splitOn(*ours, kFieldSeparator);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t f = 0; f < conversions.size(); ++f) {
      if (instants[i] < kYear1000 && isLocaleComposite(conversions[f])) continue;
      EXPECT_EQ(actual[f], expected[f])
          << conversions[f] << " at " << instants[i] << " in " << GetParam();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, FormatTimeVersusDate,
                         ::testing::Values("UTC", "America/New_York", "Asia/Kolkata",
                                           "Europe/Berlin"));

// ---- Base64 against coreutils base64 ----

std::string randomBytes(std::mt19937& random, size_t length) {
  // The distribution is over int because the standard does not allow character types for it.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(length, '\0');
  for (char& b : bytes) b = static_cast<char>(byte(random));
  return bytes;
}

TEST(Base64VersusCoreutils, EncodeAndDecodeAgreeOnRandomBytes) {
  if (!toolAnswers("base64", "GNU coreutils")) GTEST_SKIP() << "coreutils base64 is not available";
  std::mt19937 random(4648);
  // Lengths from 0 to 79 cover the empty input and each remainder by three, hence no, one and two
  // padding characters. The longest gives 108 characters, beyond the 76 at which the tool wraps by
  // default, so "-w 0" is needed for an exact comparison.
  for (size_t length = 0; length < 80; ++length) {
    const std::string bytes = randomBytes(random, length);
    const std::string encoded = encodeBase64(bytes);
    const auto expected = runTool("base64", {"-w", "0"}, bytes);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(encoded, *expected) << "length " << length;

    // Line breaks as the tool wraps its output are skipped when decoding.
    const auto wrapped = runTool("base64", {"-w", "7"}, bytes);
    ASSERT_TRUE(wrapped.has_value());
    // Seven is no multiple of four, so breaks fall inside the four-character groups: 12 characters
    // arrive as 7 and 5.
    const auto decoded = decodeBase64(*wrapped);
    ASSERT_TRUE(std::holds_alternative<std::string>(decoded)) << *wrapped;
    EXPECT_EQ(std::get<std::string>(decoded), bytes) << "length " << length;
    const auto toolDecoded = runTool("base64", {"-d"}, encoded);
    ASSERT_TRUE(toolDecoded.has_value());
    EXPECT_EQ(*toolDecoded, bytes) << "length " << length;
  }
}

// ---- Windows-1251 against iconv ----

constexpr unsigned char kUndefinedByte = 0x98;

TEST(Windows1251VersusIconv, EveryByteDecodesAndEncodesAlike) {
  if (!toolAnswers("iconv", "iconv")) GTEST_SKIP() << "iconv is not available";
  std::string defined;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) {
    if (b != kUndefinedByte) defined += static_cast<char>(b);
  }
  const auto utf8 = runTool("iconv", {"-f", "CP1251", "-t", "UTF-8"}, defined);
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(decodeWindows1251(defined), *utf8);
  const auto back = runTool("iconv", {"-f", "UTF-8", "-t", "CP1251"}, *utf8);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(encodeWindows1251(*utf8), std::optional<std::string>(*back));

  // Byte by byte, so a shifted table cannot hide behind the whole-string comparison.
  for (unsigned char b : defined) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(encodeWindows1251(decodeWindows1251(one)), std::optional<std::string>(one)) << int(b);
  }
  // The byte left out above has no character, so it decodes to U+FFFD, whose UTF-8 form is these
  // three bytes.
  EXPECT_EQ(decodeWindows1251(std::string(1, static_cast<char>(kUndefinedByte))), "\xEF\xBF\xBD");
}

TEST(Windows1251VersusIconv, UnmappableTextFailsInBoth) {
  if (!toolAnswers("iconv", "iconv")) GTEST_SKIP() << "iconv is not available";
  // The samples are two characters the code page lacks, the replacement character, and a byte that
  // is never valid in UTF-8. Two of them start with plain letters, so returning just the part that
  // could be converted would fail the test.
  for (const std::string text : {"caf\xC3\xA9", "\xE4\xB8\xAD", "\xEF\xBF\xBD", "ok\xFF"}) {
    EXPECT_FALSE(runTool("iconv", {"-f", "UTF-8", "-t", "CP1251"}, text).has_value()) << text;
    EXPECT_EQ(encodeWindows1251(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace mora
