// The directories of a program search path (PATH's value), in the host's own notation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mora::platform {

// POSIX separates entries with ':' and reads an empty one as the current directory ("."),
// Windows separates them with ';' and skips empty ones.
std::vector<std::string> searchPathDirectories(std::string_view searchPath);

}  // namespace mora::platform
