#include "core/utf8.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace mora {
namespace {

TEST(Utf8, DecodesValidAndReplacesInvalidBytesOneByOne) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"abc", U"abc"},
      {"\xc3\xa9", U"\u00e9"},
      {"\xe2\x82\xac", U"\u20ac"},
      {"\xf0\x9f\x98\x80", U"\U0001F600"},
      {"\xff", U"\uFFFD"},
      {"a\xc3", U"a\uFFFD"},                              // truncated sequence
      {"\xc0\xaf", U"\uFFFD\uFFFD"},                      // overlong form
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromUtf8(c.in), c.out) << c.in;
  }
}

// Each code point of a walk as "value@offset+length:text", the text in hex.
std::string describeWalk(std::string_view text, IllFormed policy) {
  std::string out;
  for (const CodePoint& cp : CodePoints(text, policy)) {
    if (!out.empty()) out += ' ';
    out += fmt::format("{:X}@{}+{}:", static_cast<uint32_t>(cp.value), cp.offset, cp.length);
    for (unsigned char b : cp.text) out += fmt::format("{:02X}", b);
    if (!cp.wellFormed()) out += '!';
  }
  return out;
}

// An ill-formed byte is a code point of its own, valued U+FFFD; the walk's policy decides
// whether its text is the byte or U+FFFD, and the walk goes on with the next byte.
TEST(Utf8, WalksCodePointsUnderEitherPolicy) {
  struct Case {
    std::string in;
    std::string keepByte;
    std::string replace;
  } cases[] = {
      {"", "", ""},
      {"a\xc3\xa9", "61@0+1:61 E9@1+2:C3A9", "61@0+1:61 E9@1+2:C3A9"},
      {"\xef\xbf\xbd", "FFFD@0+3:EFBFBD", "FFFD@0+3:EFBFBD"},  // a real U+FFFD is well-formed
      {"\xf4\x8f\xbf\xbf", "10FFFF@0+4:F48FBFBF", "10FFFF@0+4:F48FBFBF"},
      {"\x80"
       "a",
       "FFFD@0+1:80! 61@1+1:61", "FFFD@0+1:EFBFBD! 61@1+1:61"},  // lone continuation
      {"\xe2\x82", "FFFD@0+1:E2! FFFD@1+1:82!",                  // truncated sequence
       "FFFD@0+1:EFBFBD! FFFD@1+1:EFBFBD!"},
      {"\xe2\x82z", "FFFD@0+1:E2! FFFD@1+1:82! 7A@2+1:7A",  // cut short by another byte
       "FFFD@0+1:EFBFBD! FFFD@1+1:EFBFBD! 7A@2+1:7A"},
      {"\xe0\x80\xaf", "FFFD@0+1:E0! FFFD@1+1:80! FFFD@2+1:AF!",  // overlong
       "FFFD@0+1:EFBFBD! FFFD@1+1:EFBFBD! FFFD@2+1:EFBFBD!"},
      {"\xc1\xbf", "FFFD@0+1:C1! FFFD@1+1:BF!",  // overlong two-byte lead
       "FFFD@0+1:EFBFBD! FFFD@1+1:EFBFBD!"},
      {"\xed\xb0\x80", "FFFD@0+1:ED! FFFD@1+1:B0! FFFD@2+1:80!",  // surrogate
       "FFFD@0+1:EFBFBD! FFFD@1+1:EFBFBD! FFFD@2+1:EFBFBD!"},
      {"\xf4\x90\x80\x80", "FFFD@0+1:F4! FFFD@1+1:90! FFFD@2+1:80! FFFD@3+1:80!",  // > U+10FFFF
       "FFFD@0+1:EFBFBD! FFFD@1+1:EFBFBD! FFFD@2+1:EFBFBD! FFFD@3+1:EFBFBD!"},
      {"\xf5\xff", "FFFD@0+1:F5! FFFD@1+1:FF!", "FFFD@0+1:EFBFBD! FFFD@1+1:EFBFBD!"},
      {std::string("\0", 1), "0@0+1:00", "0@0+1:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describeWalk(c.in, IllFormed::KeepByte), c.keepByte) << c.in;
    EXPECT_EQ(describeWalk(c.in, IllFormed::Replace), c.replace) << c.in;
  }
}

TEST(Utf8, EncodesAndCounts) {
  EXPECT_EQ(toUtf8(U"a\u00e9\U0001F600"), "a\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(countCodePoints("a\xc3\xa9\xff"), 3u);
  EXPECT_EQ(sanitizeUtf8("a\xff"
                         "b"),
            "a\xef\xbf\xbd"
            "b");
}

// Counting skips runs of ASCII bytes by whole words: texts that mix them with every kind of
// sequence, valid or not, at every offset, count what decoding them gives.
TEST(Utf8, CountsWhatDecodingGives) {
  const std::string pieces[] = {
      "a",    "bcdefgh",  "\xc3\xa9",     "\xe2\x82\xac",       "\xf0\x9f\x98\x80", "\xff",
      "\xc3", "\xc0\xaf", "\xed\xa0\x80", std::string(1, '\0'), "0123456789abcdef"};
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const size_t count = rng() % 12;
    for (size_t i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
    for (size_t start = 0; start <= text.size(); ++start) {
      const std::string_view part = std::string_view(text).substr(start);
      ASSERT_EQ(countCodePoints(part), fromUtf8(part).size()) << text << " from " << start;
    }
  }
}

}  // namespace
}  // namespace mora
