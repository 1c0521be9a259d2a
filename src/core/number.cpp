#include "core/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace mora {

namespace {

// Exponents beyond this cannot change whether a value fits a double; clamping keeps the
// magnitude estimate free of integer overflow.
constexpr long kExponentClamp = 100000000;

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (lowerAscii(text[i]) != word[i]) return false;
  }
  return true;
}

// A number text split into what std::from_chars needs: the body without sign, 0x prefix or
// underscores, plus what is needed to tell an overflow from an underflow afterwards.
struct ScannedNumber {
  bool negative = false;
  bool hex = false;
  std::string body;
  long order = 0;  // position of the first significant digit, in digits of the mantissa base
  bool zero = true;
};

class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  std::optional<ScannedNumber> scan() {
    ScannedNumber out;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      out.negative = text_[pos_] == '-';
      ++pos_;
    }
    bool afterPrefix = false;
    if (text_.size() - pos_ >= 2 && text_[pos_] == '0' && lowerAscii(text_[pos_ + 1]) == 'x') {
      out.hex = true;
      afterPrefix = true;
      pos_ += 2;
    }
    if (!scanMantissa(out, afterPrefix)) return std::nullopt;
    if (!scanExponent(out)) return std::nullopt;
    if (pos_ != text_.size()) return std::nullopt;
    return out;
  }

 private:
  bool isMantissaDigit(char c, bool hex) const { return hex ? isHexDigit(c) : isDecimalDigit(c); }

  // An underscore is allowed only with a digit (or the 0x prefix) right before it and a digit
  // right after it.
  bool underscoreFits(bool digitBefore, bool hex) const {
    return digitBefore && pos_ + 1 < text_.size() && isMantissaDigit(text_[pos_ + 1], hex);
  }

  bool scanMantissa(ScannedNumber& out, bool afterPrefix) {
    bool digitBefore = afterPrefix;
    bool sawPoint = false;
    long digits = 0;
    long intDigits = 0;
    long firstSignificant = -1;  // index among all mantissa digits
    for (; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (isMantissaDigit(c, out.hex)) {
        if (firstSignificant < 0 && c != '0') firstSignificant = digits;
        ++digits;
        if (!sawPoint) ++intDigits;
        out.body += c;
        digitBefore = true;
      } else if (c == '_') {
        if (!underscoreFits(digitBefore, out.hex)) return false;
        digitBefore = false;
      } else if (c == '.' && !sawPoint) {
        sawPoint = true;
        out.body += c;
        digitBefore = false;
      } else {
        break;
      }
    }
    if (digits == 0) return false;
    if (firstSignificant >= 0) {
      out.zero = false;
      out.order = intDigits - firstSignificant - 1;
    }
    return true;
  }

  bool scanExponent(ScannedNumber& out) {
    char marker = out.hex ? 'p' : 'e';
    if (pos_ == text_.size() || lowerAscii(text_[pos_]) != marker) return !out.hex;
    out.body += marker;
    ++pos_;
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      negative = text_[pos_] == '-';
      out.body += text_[pos_];
      ++pos_;
    }
    long value = 0;
    bool digitBefore = false;
    bool any = false;
    for (; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (isDecimalDigit(c)) {
        value = std::min(kExponentClamp, value * 10 + (c - '0'));
        out.body += c;
        digitBefore = true;
        any = true;
      } else if (c == '_') {
        if (!digitBefore || pos_ + 1 == text_.size() || !isDecimalDigit(text_[pos_ + 1])) {
          return false;
        }
        digitBefore = false;
      } else {
        break;
      }
    }
    if (!any) return false;
    long exponent = negative ? -value : value;
    // A hex digit spans four binary places; the sign of the order is all that matters later.
    out.order = (out.hex ? out.order * 4 : out.order) + exponent;
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

std::optional<double> parseSpecialWord(std::string_view text) {
  if (equalsIgnoringCase(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
    double inf = std::numeric_limits<double>::infinity();
    return negative ? -inf : inf;
  }
  return std::nullopt;
}

std::optional<double> convertScanned(const ScannedNumber& n) {
  double value = 0;
  const char* first = n.body.data();
  const char* last = first + n.body.size();
  auto format = n.hex ? std::chars_format::hex : std::chars_format::general;
  auto [ptr, ec] = std::from_chars(first, last, value, format);
  if (ptr != last) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both directions alike; a value below one can only have underflowed.
    if (n.zero || n.order >= 0) return std::nullopt;
    value = 0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return n.negative ? -value : value;
}

// The shortest round-trip digits of a finite, non-negative double and the decimal exponent of
// the first one.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// The shortest round-trip digits of x in scientific form (5.65444343e+08, 1e-07): one digit,
// the others after a point, and an exponent of at least two digits.
std::string_view scientificText(double x, char (&buf)[64]) {
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  return std::string_view(buf, static_cast<size_t>(res.ptr - buf));
}

int scientificExponent(std::string_view text) {
  std::string_view exp = text.substr(text.find('e') + 1);
  int exponent = 0;
  std::from_chars(exp.data() + (exp[0] == '+' ? 1 : 0), exp.data() + exp.size(), exponent);
  return exponent;
}

DecimalDigits shortestDigits(std::string_view text, int exponent) {
  DecimalDigits out;
  for (char c : text.substr(0, text.find('e'))) {
    if (c != '.') out.digits += c;
  }
  out.exponent = exponent;
  return out;
}

std::string plainForm(const DecimalDigits& d) {
  const std::string& digits = d.digits;
  int e = d.exponent;
  if (e < 0) return "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
  size_t intLen = static_cast<size_t>(e) + 1;
  if (digits.size() <= intLen) return digits + std::string(intLen - digits.size(), '0');
  return digits.substr(0, intLen) + "." + digits.substr(intLen);
}

// Short decimal integers, the most common numbers by far (counters, indexes, sizes), read
// without the general scanner: up to 15 digits are exact in a double.
std::optional<double> parseShortInteger(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 15) return std::nullopt;
  int64_t n = 0;
  for (char c : text) {
    if (!isDecimalDigit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  const auto value = static_cast<double>(n);
  return negative ? -value : value;
}

// Plain decimal texts of up to 15 significant digits with a small power of ten, such as the
// exponent forms this system writes (5.65444343e+08): the digits make an exact integer and
// the power of ten is exact too, so one multiplication or division rounds correctly.
std::optional<double> parseShortDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kMaxPower = 22;
  size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++pos;
  int64_t mantissa = 0;
  int digits = 0, fractionDigits = 0;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (isDecimalDigit(c)) {
      if (++digits > 15) return std::nullopt;
      mantissa = mantissa * 10 + (c - '0');
      if (point) ++fractionDigits;
    } else if (c == '.' && !point && digits > 0) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || (point && fractionDigits == 0)) return std::nullopt;
  int exponent = 0;
  if (pos < text.size()) {
    if (text[pos] != 'e' || text.size() - pos < 3 || text.size() - pos > 5) return std::nullopt;
    const bool negativeExponent = text[pos + 1] == '-';
    if (!negativeExponent && text[pos + 1] != '+') return std::nullopt;
    for (pos += 2; pos < text.size(); ++pos) {
      if (!isDecimalDigit(text[pos])) return std::nullopt;
      exponent = exponent * 10 + (text[pos] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  const int power = exponent - fractionDigits;
  if (power > kMaxPower || power < -kMaxPower) return std::nullopt;
  const auto m = static_cast<double>(mantissa);
  const double value = power >= 0 ? m * kPowers[power] : m / kPowers[-power];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
  if (auto integer = parseShortInteger(text)) return integer;
  if (auto decimal = parseShortDecimal(text)) return decimal;
  if (auto special = parseSpecialWord(text)) return special;
  auto scanned = NumberScanner(text).scan();
  if (!scanned) return std::nullopt;
  return convertScanned(*scanned);
}

namespace {

// Whole numbers below 2^53 are exact and distinct doubles, so no shorter digits than their own
// (less trailing zeros) read back as them: the exponent form of a large one is written from
// its integer digits, without the general shortest conversion.
std::string wholeNumberExponentForm(bool negative, int64_t n) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const auto exponent = static_cast<int>(end - digits) - 1;  // 6 to 15
  while (end[-1] == '0') --end;
  char text[32];
  char* out = text;
  if (negative) *out++ = '-';
  *out++ = digits[0];
  if (end - digits > 1) {
    *out++ = '.';
    out = std::copy(digits + 1, end, out);
  }
  *out++ = 'e';
  *out++ = '+';
  if (exponent < 10) *out++ = '0';
  out = std::to_chars(out, text + sizeof text, exponent).ptr;
  return std::string(text, out);
}

}  // namespace

std::string formatNumber(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";
  if (isPlainInteger(x)) return std::to_string(static_cast<int64_t>(x));
  std::string sign = std::signbit(x) ? "-" : "";
  if (x == 0) return sign + "0";  // -0
  if (isExactInteger(x)) {
    return wholeNumberExponentForm(std::signbit(x), static_cast<int64_t>(std::fabs(x)));
  }
  char buf[64];
  const std::string_view scientific = scientificText(std::fabs(x), buf);
  const int exponent = scientificExponent(scientific);
  // The exponent form is the scientific text itself.
  if (exponent < -4 || exponent >= 6) return sign + std::string(scientific);
  return sign + plainForm(shortestDigits(scientific, exponent));
}

}  // namespace mora
