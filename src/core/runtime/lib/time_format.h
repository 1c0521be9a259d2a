// A strftime-style formatter of instants in the local time zone, with English names whatever
// the locale, GNU-style flags (- _ 0 ^ #), field widths and the %:z family of zone offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mora {

// The instant `seconds` (Unix time) in the local time zone, written by `layout`. Nothing when
// the instant has no local broken-down time (its year does not fit the C library's range).
std::optional<std::string> formatLocalTime(int64_t seconds, std::string_view layout);

}  // namespace mora
