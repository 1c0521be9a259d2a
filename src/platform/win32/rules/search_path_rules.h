// The program search path by the Windows rules (PATH): directories separated by ';', empty
// entries skipped, double quotes dropped wherever they stand, so that a quoted directory may
// hold a ';'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mora::platform::win32 {

std::vector<std::string> searchPathDirectories(std::string_view searchPath);

}  // namespace mora::platform::win32
