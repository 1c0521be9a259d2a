// The Windows host's own calendar against the C library's UTC breakdown, which both hosts'
// dates must agree with: every field, the offset applied, and the same instants too far away.
#include <gtest/gtest.h>

#include <time.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/win32/rules/calendar.h"

namespace mora::platform::win32 {
namespace {

void expectLikeTheCLibrary(int64_t seconds, long offset) {
  SCOPED_TRACE(testing::Message() << "seconds " << seconds << " offset " << offset);
  const time_t shifted = static_cast<time_t>(seconds + offset);
  struct tm expected {};
  const bool known = gmtime_r(&shifted, &expected) != nullptr;
  const auto actual = calendarTime(seconds, offset, "Zone");
  ASSERT_EQ(actual.has_value(), known);
  if (!known) return;
  EXPECT_EQ(actual->year, expected.tm_year + int64_t{1900});
  EXPECT_EQ(actual->month, expected.tm_mon);
  EXPECT_EQ(actual->day, expected.tm_mday);
  EXPECT_EQ(actual->hour, expected.tm_hour);
  EXPECT_EQ(actual->minute, expected.tm_min);
  EXPECT_EQ(actual->second, expected.tm_sec);
  EXPECT_EQ(actual->weekday, expected.tm_wday);
  EXPECT_EQ(actual->yearDay, expected.tm_yday);
  EXPECT_EQ(actual->offsetSeconds, offset);
  EXPECT_EQ(actual->zoneName, "Zone");
}

TEST(Win32Calendar, EdgesOfDaysYearsAndCenturies) {
  // clang-format off
  const std::vector<int64_t> instants = {
      0, -1, 1, 86399, 86400, -86400, -86401,
      951782400,     // 2000-02-29, a leap day of a year divisible by 400
      4107542400,    // 2100-03-01, after a century year without a leap day
      -11644473600,  // 1601-01-01, the first day the Windows calls know
      -11644473601,  // the second before it
      -62135596800,  // 0001-01-01
      -62167219200,  // 0000-01-01, a leap year
      -62198841600,  // -0001-01-01
      -377736739200, // -10000-01-01
      910670428800,  // 30827-12-31, the last day the Windows calls know
      253402300799,  // 9999-12-31 23:59:59
  };
  // clang-format on
  for (int64_t t : instants) {
    for (long offset : {0L, 3600L, -18000L, 19800L, 50400L, -43200L}) {
      expectLikeTheCLibrary(t, offset);
      if (HasFailure()) return;
    }
  }
}

// The C library's years stop where an int counting from 1900 does; the calendar stops there too.
TEST(Win32Calendar, StopsWhereTheCLibraryStops) {
  const int64_t lastSecond = 67768036191676799;    // 2147485547-12-31 23:59:59
  const int64_t firstSecond = -67768040609827200;  // -2147481748-01-01 00:00:00
  for (int64_t t : {lastSecond, lastSecond + 1, firstSecond, firstSecond - 1, int64_t{1} << 62,
                    -(int64_t{1} << 62), INT64_MAX, INT64_MIN}) {
    expectLikeTheCLibrary(t, 0);
  }
}

TEST(Win32Calendar, RandomInstants) {
  std::mt19937_64 random(20261231);
  std::uniform_int_distribution<int64_t> anyInstant(-400000000000, 1000000000000);
  std::uniform_int_distribution<long> anyOffset(-50400, 50400);
  for (int i = 0; i < 20000; ++i) {
    expectLikeTheCLibrary(anyInstant(random), anyOffset(random));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace mora::platform::win32
