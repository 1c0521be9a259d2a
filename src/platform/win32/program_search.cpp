#include "platform/program_search.h"

#include <windows.h>

#include <vector>

#include "platform/env.h"
#include "platform/path.h"
#include "platform/search_path.h"
#include "platform/win32/rules/program_search_rules.h"
#include "platform/win32/system_folders.h"
#include "platform/win32/wide.h"

namespace mora::platform {

namespace {

// The search path when PATH is unset: the folders Windows itself keeps its programs in.
std::string searchPath() {
  if (auto path = getEnv("PATH")) return *path;
  return win32::systemDirectory() + ";" + win32::windowsDirectory();
}

bool isFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::toWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// PATHEXT is written as PATH is; the default when it is unset or holds none.
std::vector<std::string> executableExtensions() {
  std::vector<std::string> extensions = searchPathDirectories(getEnv("PATHEXT").value_or(""));
  if (extensions.empty()) extensions = searchPathDirectories(win32::kDefaultExecutableExtensions);
  return extensions;
}

}  // namespace

Result<std::string> findProgram(const std::string& name) {
  const std::vector<std::string> candidates = win32::candidateNames(name, executableExtensions());
  if (win32::hasDirectoryPart(name)) {
    for (const auto& candidate : candidates) {
      if (isFile(candidate)) return candidate;
    }
    return name;
  }
  for (const auto& dir : searchPathDirectories(searchPath())) {
    for (const auto& candidate : candidates) {
      std::string path = childPath(dir, candidate);
      if (isFile(path)) return path;
    }
  }
  return HostError{name + ": program not found in PATH"};
}

}  // namespace mora::platform
