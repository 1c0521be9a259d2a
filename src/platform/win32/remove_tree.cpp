#include "platform/remove_tree.h"

// Placeholder until the Windows file layer is written.
namespace mora::platform {

HostStatus removeTree(const std::string& path) {
  return HostError{"remove " + path + ": not available on Windows yet"};
}

}  // namespace mora::platform
