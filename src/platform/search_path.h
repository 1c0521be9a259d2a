// The directories of a program search path (PATH's value), written as the host writes one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mora::platform {

// The directories in order. POSIX separates them with ':' and reads an empty entry as the
// current directory ("."). Windows separates them with ';' and skips empty entries; its double
// quotes are dropped, so a quoted directory may hold a ';'.
std::vector<std::string> searchPathDirectories(std::string_view searchPath);

}  // namespace mora::platform
