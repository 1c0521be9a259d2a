#include "platform/local_time.h"

#include <time.h>

namespace mora::platform {

std::optional<LocalTime> localTime(int64_t seconds) {
  const time_t instant = static_cast<time_t>(seconds);
  struct tm local {};
  tzset();  // picks up a TZ changed since the last conversion
  if (localtime_r(&instant, &local) == nullptr) return std::nullopt;
  return LocalTime{local.tm_year + int64_t{1900},
                   local.tm_mon,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   local.tm_wday,
                   local.tm_yday,
                   local.tm_gmtoff,
                   local.tm_zone != nullptr ? local.tm_zone : ""};
}

}  // namespace mora::platform
