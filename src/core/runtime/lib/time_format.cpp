// The formatter is written out rather than delegated to strftime: the C library lacks several
// conversions (%:z, %f, %v, %+), its flags vary between systems, and its names follow the locale.
#include "core/runtime/lib/time_format.h"

#include <algorithm>
#include <cstdlib>

#include "platform/local_time.h"

namespace mora {
namespace {

constexpr const char* kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
constexpr int kMaxWidth = 1024;

// Flags and width written between the % and the conversion letter.
struct FieldSpec {
  char pad = 0;           // '-', '_', '0', or 0 for the conversion's own fill
  bool upper = false;     // ^
  bool swapCase = false;  // #
  int width = -1;         // -1 when none is written
  int colons = 0;         // the colons of %:z, %::z, %:::z
};

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string mapCase(std::string text, char (*map)(char)) {
  std::transform(text.begin(), text.end(), text.begin(), map);
  return text;
}

bool hasLowerCase(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool isLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

uint64_t magnitudeOf(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : n; }

// Years before 1 are written with a minus sign and the digits of the year's magnitude, as GNU
// date writes them: the year -1 is in the century -0 and ends in 01.
int64_t lastTwoDigits(int64_t year) { return static_cast<int64_t>(magnitudeOf(year) % 100); }

// Days from the Monday that starts the ISO week-based year to the given day of the year; the
// week-based year starts with the week holding its first Thursday.
int isoWeekDays(int yday, int wday) {
  constexpr int kBigMultipleOf7 = (366 / 7 + 2) * 7;
  return yday - (yday - wday + 4 + kBigMultipleOf7) % 7 + 3;
}

struct IsoWeek {
  int64_t year;
  int week;
};

IsoWeek isoWeekOf(const platform::LocalTime& tm) {
  const int64_t year = tm.year;
  int days = isoWeekDays(tm.yearDay, tm.weekday);
  if (days < 0) {
    days = isoWeekDays(tm.yearDay + 365 + isLeapYear(year - 1), tm.weekday);
    return {year - 1, days / 7 + 1};
  }
  const int nextYearDays = isoWeekDays(tm.yearDay - (365 + isLeapYear(year)), tm.weekday);
  if (nextYearDays >= 0) return {year + 1, nextYearDays / 7 + 1};
  return {year, days / 7 + 1};
}

// Digits of `value`, with a colon put before the digit of each set bit of `colonMask` (bit 0
// being the last digit); leading zeros are written only as far as the mask reaches.
std::string digitsWithColons(uint64_t value, unsigned colonMask) {
  std::string reversed;
  do {
    if (colonMask & 1) reversed += ':';
    colonMask >>= 1;
    reversed += static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 || colonMask != 0);
  return {reversed.rbegin(), reversed.rend()};
}

class TimeFormatter {
 public:
  TimeFormatter(const platform::LocalTime& tm, int64_t seconds) : tm_(tm), seconds_(seconds) {}

  std::string format(std::string_view layout) const {
    std::string out;
    size_t i = 0;
    while (i < layout.size()) {
      if (layout[i] != '%') {
        out += layout[i++];
        continue;
      }
      const size_t start = i++;
      FieldSpec field = readFieldSpec(layout, i);
      if (i >= layout.size()) {
        out.append(layout.substr(start));  // a % left open at the end stays as written
        break;
      }
      const char letter = layout[i++];
      const bool known = (field.colons == 0 || letter == 'z') && convert(letter, field, out);
      if (!known) out.append(layout.substr(start, i - start));
    }
    return out;
  }

 private:
  static FieldSpec readFieldSpec(std::string_view layout, size_t& i) {
    FieldSpec field;
    for (; i < layout.size(); ++i) {
      const char c = layout[i];
      if (c == '-' || c == '_' || c == '0') field.pad = c;
      else if (c == '^') field.upper = true;
      else if (c == '#') field.swapCase = true;
      else break;
    }
    for (; i < layout.size() && layout[i] >= '0' && layout[i] <= '9'; ++i) {
      field.width = std::min(std::max(field.width, 0) * 10 + (layout[i] - '0'), kMaxWidth);
    }
    for (; i < layout.size() && layout[i] == ':'; ++i) ++field.colons;
    return field;
  }

  // Appends the conversion's text; false when the letter is not a conversion.
  bool convert(char letter, const FieldSpec& field, std::string& out) const {
    const int hour12 = tm_.hour % 12 == 0 ? 12 : tm_.hour % 12;
    const int64_t year = tm_.year;
    switch (letter) {
      case 'a': return putName(out, field, std::string(kWeekdayNames[tm_.weekday]).substr(0, 3));
      case 'A': return putName(out, field, kWeekdayNames[tm_.weekday]);
      case 'b':
      case 'h': return putName(out, field, std::string(kMonthNames[tm_.month]).substr(0, 3));
      case 'B': return putName(out, field, kMonthNames[tm_.month]);
      case 'p': return putName(out, field, tm_.hour < 12 ? "AM" : "PM");
      case 'P': return putName(out, field, tm_.hour < 12 ? "am" : "pm");
      case 'Z': return putName(out, field, zoneName());
      case 'c': return putComposite(out, field, "%a %b %e %H:%M:%S %Y");
      case 'D':
      case 'x': return putComposite(out, field, "%m/%d/%y");
      case 'F': return putComposite(out, field, "%Y-%m-%d");
      case 'r': return putComposite(out, field, "%I:%M:%S %p");
      case 'R': return putComposite(out, field, "%H:%M");
      case 'T':
      case 'X': return putComposite(out, field, "%H:%M:%S");
      case 'v': return putComposite(out, field, "%e-%b-%Y");
      case '+': return putComposite(out, field, "%a %b %e %H:%M:%S %Z %Y");
      case 'n': return putText(out, field, "\n");
      case 't': return putText(out, field, "\t");
      case '%': return putText(out, field, "%");
      case 'C': return putCentury(out, field, year);
      case 'd': return putNumber(out, field, 2, tm_.day);
      case 'e': return putNumber(out, field, 2, tm_.day, '_');
      case 'f': return putNumber(out, field, 6, 0);
      case 'G': return putNumber(out, field, 4, isoWeekOf(tm_).year);
      case 'g': return putNumber(out, field, 2, lastTwoDigits(isoWeekOf(tm_).year));
      case 'H': return putNumber(out, field, 2, tm_.hour);
      case 'k': return putNumber(out, field, 2, tm_.hour, '_');
      case 'I': return putNumber(out, field, 2, hour12);
      case 'l': return putNumber(out, field, 2, hour12, '_');
      case 'j': return putNumber(out, field, 3, tm_.yearDay + 1);
      case 'm': return putNumber(out, field, 2, tm_.month + 1);
      case 'M': return putNumber(out, field, 2, tm_.minute);
      case 's': return putNumber(out, field, 1, seconds_);
      case 'S': return putNumber(out, field, 2, tm_.second);
      case 'u': return putNumber(out, field, 1, tm_.weekday == 0 ? 7 : tm_.weekday);
      case 'w': return putNumber(out, field, 1, tm_.weekday);
      case 'U': return putNumber(out, field, 2, (tm_.yearDay - tm_.weekday + 7) / 7);
      case 'W': return putNumber(out, field, 2, (tm_.yearDay - (tm_.weekday + 6) % 7 + 7) / 7);
      case 'V': return putNumber(out, field, 2, isoWeekOf(tm_).week);
      case 'y': return putNumber(out, field, 2, lastTwoDigits(year));
      case 'Y': return putNumber(out, field, 4, year);
      case 'z': return putZoneOffset(out, field);
      default: return false;
    }
  }

  std::string zoneName() const {
    if (!tm_.zoneName.empty()) return tm_.zoneName;
    std::string offset;
    putZoneOffset(offset, FieldSpec{});
    return offset;
  }

  // Names follow the case flags: # lowers an all-capital name and raises any other.
  static bool putName(std::string& out, const FieldSpec& field, std::string name) {
    if (field.swapCase)
      name = mapCase(std::move(name), hasLowerCase(name) ? asciiUpper : asciiLower);
    return putText(out, field, std::move(name));
  }

  bool putComposite(std::string& out, const FieldSpec& field, std::string_view layout) const {
    return putText(out, field, format(layout));
  }

  // Text fills to the width with blanks, or with zeros under the 0 flag.
  static bool putText(std::string& out, const FieldSpec& field, std::string text) {
    if (field.upper) text = mapCase(std::move(text), asciiUpper);
    if (field.pad != '-' && field.width > static_cast<int>(text.size())) {
      out.append(static_cast<size_t>(field.width) - text.size(), field.pad == '0' ? '0' : ' ');
    }
    out += text;
    return true;
  }

  static bool putNumber(std::string& out, const FieldSpec& field, int digits, int64_t value,
                        char ownFill = '0') {
    putSigned(out, field, digits, ownFill, digitsWithColons(magnitudeOf(value), 0),
              value < 0 ? '-' : 0);
    return true;
  }

  // The year's hundreds cut toward zero, signed by the year itself, so that the years -99 to -1
  // keep their minus sign: -0.
  static bool putCentury(std::string& out, const FieldSpec& field, int64_t year) {
    putSigned(out, field, 2, '0', digitsWithColons(magnitudeOf(year) / 100, 0), year < 0 ? '-' : 0);
    return true;
  }

  // A sign and digits filled to the width (the conversion's usual width by default). Zeros go
  // between the sign and the digits; blanks go in front of the sign.
  static void putSigned(std::string& out, const FieldSpec& field, int digits, char ownFill,
                        const std::string& body, char sign) {
    const char pad = field.pad != 0 ? field.pad : ownFill;
    const int width = field.width >= 0 ? field.width : digits;
    const int shortage = width - (sign != 0) - static_cast<int>(body.size());
    const size_t fill = pad == '-' || shortage <= 0 ? 0 : static_cast<size_t>(shortage);
    if (pad == '_') out.append(fill, ' ');
    if (sign != 0) out += sign;
    if (pad == '0') out.append(fill, '0');
    out += body;
  }

  // %z as +hhmm, %:z as +hh:mm, %::z as +hh:mm:ss, %:::z as +hh with only the nonzero parts
  // after it.
  bool putZoneOffset(std::string& out, const FieldSpec& field) const {
    const long offset = tm_.offsetSeconds;
    const uint64_t magnitude = static_cast<uint64_t>(std::labs(offset));
    const uint64_t hours = magnitude / 3600, minutes = magnitude / 60 % 60,
                   seconds = magnitude % 60;
    int colons = field.colons;
    if (colons == 3) colons = seconds != 0 ? 2 : minutes != 0 ? 1 : 3;
    int digits = 0;
    std::string body;
    switch (colons) {
      case 0: digits = 5, body = digitsWithColons(hours * 100 + minutes, 0); break;
      case 1: digits = 6, body = digitsWithColons(hours * 100 + minutes, 04); break;
      case 2:
        digits = 9, body = digitsWithColons(hours * 10000 + minutes * 100 + seconds, 024);
        break;
      case 3: digits = 3, body = digitsWithColons(hours, 0); break;
      default: return false;
    }
    putSigned(out, field, digits, '0', body, offset < 0 ? '-' : '+');
    return true;
  }

  const platform::LocalTime& tm_;
  int64_t seconds_;
};

}  // namespace

std::optional<std::string> formatLocalTime(int64_t seconds, std::string_view layout) {
  const auto local = platform::localTime(seconds);
  if (!local) return std::nullopt;
  return TimeFormatter(*local, seconds).format(layout);
}

}  // namespace mora
