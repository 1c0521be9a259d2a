#include "core/unicode.h"

#include <gtest/gtest.h>

namespace mora {
namespace {

TEST(Unicode, MapsCaseByCodePointAndReplacesInvalidBytes) {
  EXPECT_EQ(lowerText("NaMe \xc3\x89T\xc3\x89"), "name \xc3\xa9t\xc3\xa9");  // ÉTÉ
  EXPECT_EQ(upperText("size \xd0\xb4"), "SIZE \xd0\x94");                    // д → Д
  EXPECT_EQ(lowerText("A\xff"), "a\xef\xbf\xbd");
  EXPECT_EQ(upperText(""), "");
}

// The simple mappings only: a code point whose upper case takes more than one code point (ß
// gives SS, ŉ gives ʼN) stays as it is.
TEST(Unicode, UpperCaseIsTheSimpleMapping) {
  struct Case {
    char32_t from, to;
  };
  const Case cases[] = {
      {U'a', U'A'},           {U'\u00e9', U'\u00c9'}, {U'\u00df', U'\u00df'},
      {U'\u1e9e', U'\u1e9e'}, {U'\u017f', U'S'},      {U'\u01c5', U'\u01c4'},
      {U'\u0149', U'\u0149'}, {U'\ufb00', U'\ufb00'}, {U'\u00ff', U'\u0178'},
      {U'1', U'1'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(upperCodePoint(c.from), c.to) << static_cast<uint32_t>(c.from);
  EXPECT_EQ(upperText("stra\u00dfe"), "STRA\u00dfE");
  EXPECT_EQ(lowerText("STRA\u1e9eE"), "stra\u00dfe");
}

TEST(Unicode, DisplayWidthCountsTerminalColumns) {
  struct Case {
    std::string text;
    size_t width;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xe6\x97\xa5\xe6\x9c\xac", 4},  // 日本: wide
      {"e\xcc\x81", 1},                 // e + combining acute
      {"a\xe2\x80\x8b"
       "b",
       2},                        // zero-width space
      {"\x1b[31mred\x1b[0m", 3},  // colour sequences
      {"\x1b[1;32;40mok", 2},
      {"\x1b"
       "7x",
       1},             // ESC and one character
      {"x\x1b", 1},    // ESC at the end
      {"\x1b[12", 0},  // unterminated sequence
  };
  for (const auto& c : cases) EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
}

}  // namespace
}  // namespace mora
