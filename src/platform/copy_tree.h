// Recursive copy of a file, link or directory tree, merging into what exists at the target.
#pragma once

#include <string>

#include "platform/host_error.h"

namespace mora::platform {

// Regular files are copied byte for byte (missing parents made 0777 before the umask) and
// given the source's permission bits; directories are made 0755 or merged into, filled in
// name order and given their source's permission bits afterwards; symbolic links are made
// anew, replacing what is at the target; devices, pipes and sockets are skipped, as is a
// file that vanishes before it is opened. The first failure ends the copy. On Windows the
// permission bits are a file's read-only attribute, directories get none, and a junction is
// skipped like a device.
Result<void> copyTree(const std::string& source, const std::string& target);

}  // namespace mora::platform
