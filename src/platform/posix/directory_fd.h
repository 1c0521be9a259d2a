// Reading a directory through a descriptor, shared by the listing and the tree removal.
#pragma once

#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

// The names in the open directory other than "." and "..", in the order the system gives
// them; `path` names the directory in messages. Reads through a duplicate of `dirFd`, which
// stays open and usable.
Result<std::vector<std::string>> namesInDirectory(int dirFd, const std::string& path);

}  // namespace mora::platform
