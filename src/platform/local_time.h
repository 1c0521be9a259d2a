// An instant broken down in the local time zone, as the host's time-zone rules give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mora::platform {

struct LocalTime {
  int64_t year;  // the full year, e.g. 2024
  int month;     // 0 (January) to 11
  int day;       // 1 to 31
  int hour, minute, second;
  int weekday;           // 0 (Sunday) to 6
  int yearDay;           // 0 to 365
  long offsetSeconds;    // east of UTC
  std::string zoneName;  // "" when the host gives none
};

// Follows a change of the zone since the last call (of TZ on POSIX, of the system's setting on
// Windows); nothing for an instant the host cannot convert.
std::optional<LocalTime> localTime(int64_t seconds);

}  // namespace mora::platform
