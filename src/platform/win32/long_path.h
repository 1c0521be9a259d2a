// Paths as the Windows calls are given them. Used inside the Windows layer only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mora::platform::win32 {

// The path in UTF-16; one too long for the ordinary calls (MAX_PATH) is made absolute by the
// system's own rules and given the verbatim prefix "\\?\", which lifts the limit.
std::wstring systemPath(std::string_view path);

// The path made absolute by the system, as GetFullPathNameW does; none when it refuses.
std::optional<std::wstring> fullSystemPath(const std::wstring& path);

}  // namespace mora::platform::win32
