// What the program search path holds: the programs in one directory, and a stamp that changes
// whenever a directory's entries do, so a list of programs can be kept until then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

// The entries of the directory that are files (links followed) the user may execute, in byte
// order. On Windows those whose extension PATHEXT lists, named without it as the user types
// them.
Result<std::vector<std::string>> programNames(const std::string& dir);

// The modification time of the entry in nanoseconds since the epoch; none when it does not
// exist or cannot be examined.
std::optional<int64_t> modificationStamp(const std::string& path);

}  // namespace mora::platform
