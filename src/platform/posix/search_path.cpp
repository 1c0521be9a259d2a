#include "platform/search_path.h"

namespace mora::platform {

std::vector<std::string> searchPathDirectories(std::string_view searchPath) {
  std::vector<std::string> dirs;
  for (;;) {
    const size_t colon = searchPath.find(':');
    dirs.emplace_back(searchPath.substr(0, colon));
    if (colon == std::string_view::npos) return dirs;
    searchPath.remove_prefix(colon + 1);
  }
}

}  // namespace mora::platform
