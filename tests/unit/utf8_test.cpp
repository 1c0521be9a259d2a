/*
 * Checks decoding UTF-8 into code points, encoding it back, counting, and replacing invalid bytes.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace mora {
namespace {

// A malformed sequence gives one U+FFFD for each of its bytes, so the three-byte surrogate gives
// three.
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
  // The invalid byte counts as one code point, after the two valid ones.
  EXPECT_EQ(countCodePoints("a\xc3\xa9\xff"), 3u);
  // The literal is split because "\xffb" would be read as one longer hex escape.
  EXPECT_EQ(sanitizeUtf8("a\xff" "b"), "a\xef\xbf\xbd" "b");
}

}  // namespace
}  // namespace mora
