#include "platform/search_path.h"

#include "platform/win32/rules/search_path_rules.h"

namespace mora::platform {

std::vector<std::string> searchPathDirectories(std::string_view searchPath) {
  return win32::searchPathDirectories(searchPath);
}

}  // namespace mora::platform
