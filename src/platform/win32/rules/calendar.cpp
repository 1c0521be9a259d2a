#include "platform/win32/rules/calendar.h"

#include <climits>

namespace mora::platform::win32 {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 1970-01-01 was a Thursday.
constexpr int kWeekdayOfDayZero = 4;
// Far beyond the years an int holds, and far from overflowing when an offset is added.
constexpr int64_t kSecondsLimit = int64_t{1} << 60;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

struct Date {
  int64_t year;
  int month;  // 1 to 12
  int day;
};

// Days since 1970-01-01 of a date, and the other way round, counting in 400-year eras of
// 146097 days that begin on 1 March, so the leap day falls at the end of the counted year.
int64_t daysFromDate(int64_t year, int month, int day) {
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = floorDiv(y, 400);
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

Date dateFromDays(int64_t days) {
  const int64_t shifted = days + 719468;
  const int64_t era = floorDiv(shifted, 146097);
  const int64_t dayOfEra = shifted - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

}  // namespace

std::optional<LocalTime> calendarTime(int64_t seconds, long offsetSeconds, std::string zoneName) {
  if (seconds > kSecondsLimit || seconds < -kSecondsLimit) return std::nullopt;
  const int64_t local = seconds + offsetSeconds;
  const int64_t days = floorDiv(local, kSecondsPerDay);
  const int64_t secondOfDay = floorMod(local, kSecondsPerDay);
  const Date date = dateFromDays(days);
  if (date.year - 1900 > INT_MAX || date.year - 1900 < INT_MIN) return std::nullopt;
  const auto yearDay = static_cast<int>(days - daysFromDate(date.year, 1, 1));
  const auto weekday = static_cast<int>(floorMod(days + kWeekdayOfDayZero, 7));
  return LocalTime{date.year,
                   date.month - 1,
                   date.day,
                   static_cast<int>(secondOfDay / 3600),
                   static_cast<int>(secondOfDay / 60 % 60),
                   static_cast<int>(secondOfDay % 60),
                   weekday,
                   yearDay,
                   offsetSeconds,
                   std::move(zoneName)};
}

}  // namespace mora::platform::win32
