#include "core/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mora {
namespace {

uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }

TEST(ParseNumber, AcceptsEveryFormWithItsValue) {
  struct Case {
    const char* text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const Case cases[] = {
      {"1", 1},         {"-0.5", -0.5},     {"+2", 2},        {".5", 0.5},
      {"5.", 5},        {"007", 7},         {"1e3", 1000},    {"1E+3", 1000},
      {"25e-2", 0.25},  {"1_000", 1000},    {"1_2.3_4", 12.34}, {"1e1_0", 1e10},
      {"0x1p4", 16},    {"0X1P-2", 0.25},   {"0x_1p0", 1},    {"0xA_bp0", 171},
      {"-0x.8p1", -1},  {"0x1.8p1", 3},     {"Inf", inf},     {"-infinity", -inf},
      {"+INF", inf},    {"iNfInItY", inf},  {"1e-400", 0},    {"4.9e-324", 4.9e-324},
      {"0x1p-1074", 4.9e-324},              {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0e999999999999999999999", 0},
      // Around the limits of the short integer and short decimal forms.
      {"-0", -0.0},     {"999999999999999", 999999999999999.0},
      {"1234567890123456", 1234567890123456.0},   {"5.65444343e+08", 5.65444343e+08},
      {"1.5e-22", 1.5e-22},                       {"123456789012345e7", 123456789012345e7},
      {"-1.25e+22", -1.25e+22},                   {"9.999999999999999e+22", 9.999999999999999e+22},
      {"0.1e-21", 0.1e-21},                       {"7e-23", 7e-23},
  };
  // clang-format on
  for (const Case& c : cases) {
    auto got = parseNumber(c.text);
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(bitsOf(*got), bitsOf(c.value)) << c.text;
  }
}

// NaN equals nothing, itself included, so it can't go through the value table.
TEST(ParseNumber, NanIsANumberOnlyWithoutSign) {
  for (const char* text : {"nan", "NaN", "NAN"}) {
    auto got = parseNumber(text);
    ASSERT_TRUE(got.has_value()) << text;
    EXPECT_TRUE(std::isnan(*got)) << text;
  }
  EXPECT_FALSE(parseNumber("+nan"));
  EXPECT_FALSE(parseNumber("-nan"));
}

// Hex text needs a p exponent, so 0x10 is no number. Overflow is refused instead of giving
// infinity, also when only rounding causes it: 0x1.fffffffffffff8p1023 lies halfway between the
// largest double and 2^1024, and the tie goes up.
TEST(ParseNumber, RejectsMalformedText) {
  // clang-format off
  for (const char* text :
       {"", " 1", "1 ", "12abc", "_1", "1_", "1__0", "1_.5", "1._5", "1_e5", "1e_5", "1e5_",
        "0x10", "0x", "0xp1", "0x1p", "0x1.8", "1e", "1e+", ".", "-", "+", "1.2.3", "..5",
        "0_x1p0", "0x__1p0", "1e400", "-1e400", "1.7976931348623159e308", "0x1p1024",
        "0x1.fffffffffffff8p1023", "infin", "nana", "0b101", "1e1.5", "--1", "+-1", "١"}) {
    // clang-format on
    EXPECT_FALSE(parseNumber(text).has_value()) << text;
  }
}

TEST(ParseNumber, RoundsToNearestTiesToEven) {
  // Halfway between 1 and the next double: ties go to the even neighbour, 1.
  EXPECT_EQ(*parseNumber("1.00000000000000011102230246251565404236316680908203125"), 1.0);
  // One more digit puts the text just above the tie, so every digit has to count, however far out.
  EXPECT_EQ(*parseNumber("1.000000000000000111022302462515654042363166809082031251"),
            1.0000000000000002);
  // Hex halfway cases and tiny values rounding into the subnormal range.
  EXPECT_EQ(*parseNumber("0x1.00000000000008p0"), 1.0);
  // This is 1 plus one and a half units in the last place; the tie goes to two units, the even
  // choice.
  EXPECT_EQ(*parseNumber("0x1.00000000000018p0"), 1.0000000000000004);
  // 1.5 * 2^-1075 is three quarters of the smallest double and rounds up to it. The next two
  // values are below half of it and give zero, with the sign kept.
  EXPECT_EQ(*parseNumber("0x1.8p-1075"), 4.9e-324);
  EXPECT_EQ(bitsOf(*parseNumber("-0x1p-1080")), bitsOf(-0.0));
  EXPECT_EQ(bitsOf(*parseNumber("-1e-999999999999")), bitsOf(-0.0));
}

TEST(FormatNumber, WritesTheNumberText) {
  struct Case {
    double value;
    const char* text;
  };
  // The text has the fewest digits that read back as the same double, so 4.9e-324 comes out as
  // 5e-324 while 0.1 + 0.2 needs all 17. Exponents are used from 1e6 up and below 1e-4, with at
  // least two digits.
  const Case cases[] = {
      {1e6, "1e+06"},
      {999999, "999999"},
      {123456, "123456"},
      {100000, "100000"},
      {120000, "120000"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {1e100, "1e+100"},
      {1e-100, "1e-100"},
      {1e21, "1e+21"},
      {9007199254740992.0, "9.007199254740992e+15"},
      {-0.5, "-0.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0 / 3, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {12.5, "12.5"},
      {4.9e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace mora
