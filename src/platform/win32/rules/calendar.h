// Calendar dates of instants, worked out without the host: the Windows calls that break a time
// down stop at the years 1601 and 30827, and the shell's dates reach further on every host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/local_time.h"

namespace mora::platform::win32 {

// The date and time `offsetSeconds` east of UTC at the instant `seconds` (since 1970-01-01 UTC)
// in the proleptic Gregorian calendar, in the zone named `zoneName`. Nothing for a year that
// the C library's broken-down time cannot hold (an int counting years from 1900), so that every
// host gives a date for the same instants.
std::optional<LocalTime> calendarTime(int64_t seconds, long offsetSeconds, std::string zoneName);

}  // namespace mora::platform::win32
