#include "platform/program_search.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/env.h"
#include "platform/path.h"
#include "platform/search_path.h"

namespace mora::platform {

namespace {

// The search path when PATH is unset: the system's own default.
std::string searchPath() {
  if (auto path = getEnv("PATH")) return *path;
  std::string fallback(::confstr(_CS_PATH, nullptr, 0), '\0');
  if (fallback.empty()) return "/bin:/usr/bin";
  (void)::confstr(_CS_PATH, fallback.data(), fallback.size());
  fallback.pop_back();  // the terminating NUL
  return fallback;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool mayExecute(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

Result<std::string> findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  bool foundUnrunnable = false;
  for (const std::string& dir : searchPathDirectories(searchPath())) {
    const std::string candidate = childPath(dir, name);
    if (isRegularFile(candidate)) {
      if (mayExecute(candidate)) return candidate;
      foundUnrunnable = true;
    }
  }
  if (foundUnrunnable) return systemError(name, EACCES);
  return HostError{name + ": program not found in PATH"};
}

}  // namespace mora::platform
