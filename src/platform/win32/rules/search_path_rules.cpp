#include "platform/win32/rules/search_path_rules.h"

namespace mora::platform::win32 {

std::vector<std::string> searchPathDirectories(std::string_view searchPath) {
  std::vector<std::string> dirs;
  std::string dir;
  bool quoted = false;
  for (const char c : searchPath) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      if (!dir.empty()) dirs.push_back(std::move(dir));
      dir.clear();
    } else {
      dir += c;
    }
  }
  if (!dir.empty()) dirs.push_back(std::move(dir));
  return dirs;
}

}  // namespace mora::platform::win32
