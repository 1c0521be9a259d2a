// formatNumber against Python's repr, an independent shortest round-trip formatter, over a
// large fixed-seed sample of doubles of every class. Python lays its text out by other rules,
// so both texts are reduced to (sign, significant digits, decimal exponent) and compared; the
// expected layout is then rebuilt from Python's digits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/number.h"

namespace mora {
namespace {

namespace fs = std::filesystem;

// When nothing exists at this path the test is skipped, not failed.
constexpr const char* kPython = "/usr/bin/python3";

// The value is the digits with a point after the first one, times ten to the exponent: 123.0 is
// digits 123 with exponent 2. This form is unique for each number, so comparing the fields
// compares the values. Zero keeps its sign and has exponent 0.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros; "0" for zero
  int exponent = 0;    // of the first digit

  bool operator==(const Decimal&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Decimal& d) {
  return os << (d.negative ? "-" : "+") << d.digits << "e" << d.exponent;
}

// Reads a finite decimal text in either layout: 123.0, 0.0001, 1.5e+16, 1e-05, -0.0.
Decimal decompose(const std::string& text) {
  Decimal d;
  size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  size_t e = text.find_first_of("eE");
  std::string mantissa = text.substr(i, e == std::string::npos ? std::string::npos : e - i);
  // The base-ten stoi accepts the plus sign and leading zeros, so e+16 gives 16 and e-05 gives -5.
  int exp = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
  size_t point = mantissa.find('.');
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  int intLen = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
  size_t lead = digits.find_first_not_of('0');
  // All digits are zero, so there is no first significant digit to measure from, and any written
  // exponent is ignored.
  if (lead == std::string::npos) {
    d.digits.assign(1, '0');
    return d;
  }
  d.digits.assign(digits, lead, digits.find_last_not_of('0') - lead + 1);
  // For 0.0001 the digits are 00001, with one before the point and four leading zeros, which gives
  // 1 - 4 - 1 = -4.
  d.exponent = intLen - static_cast<int>(lead) - 1 + exp;
  return d;
}

// The number text rebuilt from its parts: exponent form below 1e-4 and from 1e6 up.
std::string layout(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  const std::string& g = d.digits;
  // The layout depends on the exponent alone, not on how many digits there are: 1234567 has
  // exponent 6 and becomes 1.234567e+06.
  if (d.exponent < -4 || d.exponent >= 6) {
    out += g[0];
    if (g.size() > 1) out.append(".").append(g, 1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out.append(exp);
  }
  // With exponent -4 and digits 12 this writes 0., three zeros and 12, which is 0.00012.
  if (d.exponent < 0) return out.append("0.").append(-d.exponent - 1, '0').append(g);
  size_t intLen = static_cast<size_t>(d.exponent) + 1;
  // Pads whole numbers: digits 12 with exponent 5 need six places, giving 120000. Otherwise the
  // point falls inside the digits, as in 12.5.
  if (g.size() <= intLen) return out.append(g).append(intLen - g.size(), '0');
  return out.append(g, 0, intLen).append(".").append(g, intLen);
}

// Steps of one unit in the last place around x.
void addNeighbours(std::vector<double>& out, double x, int steps) {
  // Adds 2 * steps + 1 values. They are not filtered, so x must lie far enough from the largest
  // double not to step to infinity.
  double up = x;
  double down = x;
  out.push_back(x);
  for (int i = 0; i < steps; ++i) {
    up = std::nextafter(up, std::numeric_limits<double>::infinity());
    down = std::nextafter(down, -std::numeric_limits<double>::infinity());
    out.push_back(up);
    out.push_back(down);
  }
}

std::vector<double> sampleDoubles() {
  std::mt19937_64 rng(20240611);
  std::vector<double> out;
  auto keepFinite = [&](double x) {
    if (std::isfinite(x)) out.push_back(x);
  };
  for (int i = 0; i < 60000; ++i) keepFinite(std::bit_cast<double>(rng()));
  for (int i = 0; i < 10000; ++i) {
    uint64_t subnormal = rng() & ((uint64_t{1} << 52) - 1);
    out.push_back(std::bit_cast<double>(subnormal | (rng() & (uint64_t{1} << 63))));
  }
  for (int k = -323; k <= 308; ++k) addNeighbours(out, *parseNumber("1e" + std::to_string(k)), 2);
  for (double boundary : {1e-5, 1e-4, 1e5, 1e6, 1e15, 1e16, 1e17, 1e21, 1e22}) {
    addNeighbours(out, boundary, 500);
    addNeighbours(out, -boundary, 50);
  }
  for (int k = -2000; k <= 2000; ++k) out.push_back(9007199254740992.0 + k);
  for (int i = 0; i < 20000; ++i) {
    // Whole numbers of every length up to 2^53, written from their integer digits.
    const int64_t whole = static_cast<int64_t>(rng() % (uint64_t{1} << 53)) >> (rng() % 40);
    out.push_back(static_cast<double>(i % 2 ? -whole : whole));
  }
  for (int i = 0; i < 20000; ++i) {
    // Short decimals, the numbers scripts mostly hold.
    std::string text =
        std::to_string(rng() % 100000000) + "e" + std::to_string(static_cast<int>(rng() % 60) - 35);
    out.push_back(*parseNumber(text));
  }
  for (double x : {0.0, -0.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308})
    out.push_back(x);
  return out;
}

std::vector<std::string> pythonReprs(const std::vector<double>& values) {
  fs::path dir = fs::temp_directory_path() / ("mora-numdiff-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream bits(dir / "bits");
    char line[24];
    for (double x : values) {
      std::snprintf(line, sizeof line, "%016llx\n",
                    static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)));
      bits << line;
    }
    std::ofstream script(dir / "repr.py");
    script
        << "import struct, sys\n"
           "with open(sys.argv[1]) as f, open(sys.argv[2], 'w') as out:\n"
           "    for line in f:\n"
           "        out.write(repr(struct.unpack('>d', bytes.fromhex(line.strip()))[0]) + '\\n')\n";
  }
  std::string command = std::string(kPython) + " " + (dir / "repr.py").string() + " " +
                        (dir / "bits").string() + " " + (dir / "reprs").string();
  int status = std::system(command.c_str());
  std::vector<std::string> reprs;
  if (status == 0) {
    std::ifstream in(dir / "reprs");
    for (std::string line; std::getline(in, line);) reprs.push_back(line);
  }
  fs::remove_all(dir);
  EXPECT_EQ(status, 0) << command;
  return reprs;
}

TEST(FormatNumberDifferential, MatchesAnIndependentShortestFormatter) {
  if (!fs::exists(kPython)) GTEST_SKIP() << kPython << " is not installed";
  std::vector<double> values = sampleDoubles();
  ASSERT_GE(values.size(), 100000u);
  std::vector<std::string> reprs = pythonReprs(values);
  ASSERT_EQ(reprs.size(), values.size());

  int failures = 0;
  // Stops after 20 mismatches, since one systematic error would otherwise flood the log.
  for (size_t i = 0; i < values.size() && failures < 20; ++i) {
    double x = values[i];
    std::string ours = formatNumber(x);
    Decimal expected = decompose(reprs[i]);
    // The first test compares the value and digits, the second the exact spelling.
    bool same = decompose(ours) == expected && ours == layout(expected);
    std::optional<double> back = parseNumber(ours);
    // Compares bits because == would accept 0.0 for -0.0.
    bool roundTrips = back && std::bit_cast<uint64_t>(*back) == std::bit_cast<uint64_t>(x);
    if (!same || !roundTrips) {
      ++failures;
      ADD_FAILURE() << "python " << reprs[i] << " (" << expected << ") ours " << ours
                    << (roundTrips ? "" : " does not read back");
    }
  }
}

}  // namespace
}  // namespace mora
