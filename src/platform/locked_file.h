// A file that several processes share, each appending under an exclusive lock, and that one of
// them at a time may replace as a whole: the interactive history file.
#pragma once

#include <string>
#include <string_view>

#include "platform/fd_io.h"
#include "platform/host_error.h"

namespace mora::platform {

struct LockedFile {
  UniqueFd fd;            // open for appending, or for reading only when writable says why
  Result<void> writable;  // why the file cannot be written, when it cannot
};

// Opens the regular file at `path` and takes its exclusive lock. A missing file is created with
// `perm`, but never through a symbolic link: a link that leads nowhere fails as a missing file.
// Anything but a regular file (a directory, a FIFO, a device) fails. A file the process may read
// but not write opens for reading only.
Result<LockedFile> openLocked(const std::string& path, unsigned perm);

// The whole file from its first byte.
Result<std::string> readFromStart(int fd, const std::string& path);

// Replaces the file at `path` by one holding `bytes` (readable by its owner only): written and
// synced under a fresh name beside it, then renamed over it. The fresh name is created
// exclusively, so a file or link planted there is never followed or overwritten.
Result<void> replaceFile(const std::string& path, std::string_view bytes);

}  // namespace mora::platform
