// Removal of a whole tree, for the file layer. Every entry is reached through the descriptor
// (on Windows the handle) of the directory holding it and directories are opened without
// following links, so an entry swapped for a link while the removal runs is removed as the
// link: nothing outside the tree is ever reached.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/host_error.h"

namespace mora::platform {

// Directory descriptors one removal keeps open at most on POSIX, so that a tree of any depth
// can be removed whatever the open-file limit (Windows has no such small limit, and keeps one
// handle open for each level). Directories further up are closed on the way down and
// opened again through ".." on the way back up, checked to be the very directories left: when
// one was moved meanwhile the removal fails with "directory changed during removal".
inline constexpr std::size_t kRemoveTreeOpenDirectories = 32;

// Removes the entry and, when it is a directory, everything below it; a missing entry counts
// as success. A link is removed as itself, never followed.
Result<void> removeTree(const std::string& path);

#ifdef MORA_TEST_HOOKS
// Called with a directory's path after it was seen to be a directory and before it is opened,
// so a test can swap it for something else at the worst moment.
extern std::function<void(const std::string&)> beforeOpeningDirectory;
#endif

}  // namespace mora::platform
