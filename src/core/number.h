// The language's one number syntax and number text. A number is a string whose whole text
// reads as a double: decimal with optional fraction and exponent, hexadecimal with a required
// binary exponent, inf/infinity/nan; single underscores may stand between digits.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mora {

// The double the text denotes, or nothing when the text is not a number (including values
// too large for a double, such as 1e400).
std::optional<double> parseNumber(std::string_view text);

// The number text of a double: NaN, +Inf, -Inf, else the shortest round-trip digits in plain
// form, or exponent form (1e+06, 1.5e-07) when the decimal exponent is below -4 or 6 and up.
std::string formatNumber(double x);

// The whole numbers whose number text is their plain decimal digits (no exponent form): the
// ones a caller may write itself, as an integer, without the general routine.
constexpr double kPlainIntegerLimit = 1e6;
inline bool isPlainInteger(double x) {
  return x > -kPlainIntegerLimit && x < kPlainIntegerLimit &&
         x == static_cast<double>(static_cast<int64_t>(x)) && !(x == 0 && std::signbit(x));
}

// Whole numbers below 2^53 in size: exact and distinct doubles, each held alike by an int64_t.
inline bool isExactInteger(double x) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  return x > -kExactLimit && x < kExactLimit && x == std::trunc(x);
}

}  // namespace mora
