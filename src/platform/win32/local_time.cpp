#include "platform/local_time.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/win32/rules/calendar.h"
#include "platform/win32/wide.h"

// The zone is the one Windows is set to, read at every call, so a change of the setting is
// followed; the TZ variable is not read (its rules are not the Windows zones'). The zone's
// rules are those Windows gives for the instant's year, so dates before 1970 get their
// daylight saving time too. Windows names zones in full, without abbreviations: the name is the
// zone's standard or daylight name, whichever is in force.
namespace mora::platform {
namespace {

// The years the Windows conversion covers; outside them the zone's standard offset holds.
constexpr WORD kFirstRuleYear = 1601;
constexpr WORD kLastRuleYear = 30827;
constexpr int64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kFileTimeEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01

struct ZoneAt {
  long offsetSeconds;
  std::string name;
};

// The rules the zone's settings hold now; with daylight saving time switched off, standard time
// all year, as Windows shows it.
TIME_ZONE_INFORMATION currentRules(const DYNAMIC_TIME_ZONE_INFORMATION& zone) {
  TIME_ZONE_INFORMATION rules{};
  rules.Bias = zone.Bias;
  std::copy(std::begin(zone.StandardName), std::end(zone.StandardName), rules.StandardName);
  rules.StandardDate = zone.StandardDate;
  rules.StandardBias = zone.StandardBias;
  std::copy(std::begin(zone.DaylightName), std::end(zone.DaylightName), rules.DaylightName);
  if (!zone.DynamicDaylightTimeDisabled) rules.DaylightDate = zone.DaylightDate;
  rules.DaylightBias = zone.DaylightBias;
  return rules;
}

// The zone's rules for a year, as the zone's history gives them.
TIME_ZONE_INFORMATION rulesFor(DYNAMIC_TIME_ZONE_INFORMATION& zone, WORD year) {
  TIME_ZONE_INFORMATION rules{};
  if (!zone.DynamicDaylightTimeDisabled && ::GetTimeZoneInformationForYear(year, &zone, &rules)) {
    return rules;
  }
  return currentRules(zone);
}

// Windows reads a year's rules from the registry, which is slow (under wine over half a
// millisecond), so each year's are kept for as long as the zone's settings stay the same.
class KnownRules {
 public:
  const TIME_ZONE_INFORMATION& forYear(DYNAMIC_TIME_ZONE_INFORMATION& zone, WORD year) {
    if (std::memcmp(&zone, &zone_, sizeof zone) != 0) {
      zone_ = zone;
      years_.clear();
    }
    auto [known, fresh] = years_.try_emplace(year);
    if (fresh) known->second = rulesFor(zone, year);
    return known->second;
  }

 private:
  DYNAMIC_TIME_ZONE_INFORMATION zone_{};
  std::map<WORD, TIME_ZONE_INFORMATION> years_;
};

// The last second a FILETIME holds.
constexpr int64_t kLastFileTimeSecond = INT64_MAX / kFileTimeTicksPerSecond - kFileTimeEpochSeconds;

bool toSystemTime(int64_t seconds, SYSTEMTIME& time) {
  if (seconds < -kFileTimeEpochSeconds || seconds > kLastFileTimeSecond) return false;
  const int64_t ticks = (seconds + kFileTimeEpochSeconds) * kFileTimeTicksPerSecond;
  const FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return ::FileTimeToSystemTime(&file, &time) && time.wYear >= kFirstRuleYear &&
         time.wYear <= kLastRuleYear;
}

std::optional<int64_t> secondsOf(const SYSTEMTIME& time) {
  FILETIME file{};
  if (!::SystemTimeToFileTime(&time, &file)) return std::nullopt;
  const int64_t ticks = (int64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime;
  return ticks / kFileTimeTicksPerSecond - kFileTimeEpochSeconds;
}

long standardOffset(const TIME_ZONE_INFORMATION& rules) {
  return -(rules.Bias + rules.StandardBias) * 60L;
}

bool inDaylightTime(const TIME_ZONE_INFORMATION& rules, long offset) {
  return rules.DaylightDate.wMonth != 0 && rules.DaylightBias != rules.StandardBias &&
         offset == -(rules.Bias + rules.DaylightBias) * 60L;
}

ZoneAt zoneAt(DYNAMIC_TIME_ZONE_INFORMATION& zone, int64_t seconds, int64_t year) {
  static KnownRules known;
  const auto ruleYear = static_cast<WORD>(std::clamp<int64_t>(year, kFirstRuleYear, kLastRuleYear));
  const TIME_ZONE_INFORMATION& rules = known.forYear(zone, ruleYear);
  long offset = standardOffset(rules);
  SYSTEMTIME utc{}, local{};
  if (toSystemTime(seconds, utc) && ::SystemTimeToTzSpecificLocalTime(&rules, &utc, &local)) {
    if (auto localSeconds = secondsOf(local)) offset = static_cast<long>(*localSeconds - seconds);
  }
  const bool daylight = inDaylightTime(rules, offset);
  return {offset, win32::fromWide(daylight ? rules.DaylightName : rules.StandardName)};
}

}  // namespace

std::optional<LocalTime> localTime(int64_t seconds) {
  const auto utc = win32::calendarTime(seconds, 0, "");
  if (!utc) return std::nullopt;
  DYNAMIC_TIME_ZONE_INFORMATION zone;
  std::memset(&zone, 0, sizeof zone);  // padding too: the settings are compared as bytes
  if (::GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return std::nullopt;
  ZoneAt at = zoneAt(zone, seconds, utc->year);
  return win32::calendarTime(seconds, at.offsetSeconds, std::move(at.name));
}

}  // namespace mora::platform
