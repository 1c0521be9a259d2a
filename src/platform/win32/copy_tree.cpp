#include "platform/copy_tree.h"

// Placeholder until the Windows file layer is written.
namespace mora::platform {

HostStatus copyTree(const std::string& source, const std::string& target) {
  return HostError{"copy " + source + " " + target + ": not available on Windows yet"};
}

}  // namespace mora::platform
