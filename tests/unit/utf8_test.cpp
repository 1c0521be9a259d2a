#include "core/utf8.h"

#include <gtest/gtest.h>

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
      {"a\xc3", U"a\uFFFD"},                          // truncated sequence
      {"\xc0\xaf", U"\uFFFD\uFFFD"},                  // overlong form
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},        // surrogate
      {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromUtf8(c.in), c.out) << c.in;
  }
}

TEST(Utf8, EncodesAndCounts) {
  EXPECT_EQ(toUtf8(U"a\u00e9\U0001F600"), "a\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(countCodePoints("a\xc3\xa9\xff"), 3u);
  EXPECT_EQ(sanitizeUtf8("a\xff" "b"), "a\xef\xbf\xbd" "b");
}

// Counting skips runs of ASCII bytes by whole words: texts that mix them with every kind of
// sequence, valid or not, at every offset, count what decoding them gives.
TEST(Utf8, CountsWhatDecodingGives) {
  const std::string pieces[] = {"a", "bcdefgh", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                "\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", std::string(1, '\0'),
                                "0123456789abcdef"};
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
