// Removal of a whole tree, for the file layer. Every entry is reached through the descriptor
// of the directory holding it and directories are opened without following links, so an
// entry swapped for a link while the removal runs is removed as the link: nothing outside
// the tree is ever reached.
#pragma once

#include <functional>
#include <string>

#include "platform/host_error.h"

namespace mora::platform {

// Removes the entry and, when it is a directory, everything below it; a missing entry counts
// as success. A link is removed as itself, never followed.
HostStatus removeTree(const std::string& path);

#ifdef MORA_TEST_HOOKS
// Called with a directory's path after it was seen to be a directory and before it is opened,
// so a test can swap it for something else at the worst moment.
extern std::function<void(const std::string&)> beforeOpeningDirectory;
#endif

}  // namespace mora::platform
