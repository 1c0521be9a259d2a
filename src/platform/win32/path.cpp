#include "platform/path.h"

#include "platform/env.h"
#include "platform/win32/rules/path_rules.h"

namespace mora::platform {

std::string cleanPath(std::string_view path) { return win32::cleanPath(path); }

std::string joinPath(const std::vector<std::string>& elements) { return win32::joinPath(elements); }

PathParts splitPath(std::string_view path) { return win32::splitPath(path); }

std::string childPath(std::string_view dir, std::string_view name) {
  return win32::childPath(dir, name);
}

void appendChildPath(std::string& path, std::string_view name) {
  win32::appendChildPath(path, name);
}

std::string baseName(std::string_view path) { return win32::baseName(path); }

bool containsSeparator(std::string_view path) {
  return path.find_first_of("/\\") != std::string_view::npos;
}

// By the rules rather than GetFullPathNameW, which would also drop trailing dots and spaces
// from names and turn device names such as "nul" into device paths.
Result<std::string> absolutePath(std::string_view path) {
  auto cwd = currentDirectory();
  if (!cwd) return cwd;
  return win32::absolutePathIn(cwd.value(), path);
}

}  // namespace mora::platform
