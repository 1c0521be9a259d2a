#include "platform/search_path.h"

namespace mora::platform {

std::vector<std::string> searchPathDirectories(std::string_view searchPath) {
  std::vector<std::string> dirs;
  size_t from = 0;
  for (;;) {
    const size_t semicolon = searchPath.find(';', from);
    const std::string_view dir = searchPath.substr(from, semicolon - from);
    if (!dir.empty()) dirs.emplace_back(dir);
    if (semicolon == std::string_view::npos) return dirs;
    from = semicolon + 1;
  }
}

}  // namespace mora::platform
