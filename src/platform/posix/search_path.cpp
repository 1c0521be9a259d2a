#include "platform/search_path.h"

namespace mora::platform {

std::vector<std::string> searchPathDirectories(std::string_view searchPath) {
  std::vector<std::string> dirs;
  size_t from = 0;
  for (;;) {
    const size_t colon = searchPath.find(':', from);
    const std::string_view dir = searchPath.substr(from, colon - from);
    dirs.emplace_back(dir.empty() ? "." : dir);
    if (colon == std::string_view::npos) return dirs;
    from = colon + 1;
  }
}

}  // namespace mora::platform
