#include "platform/env.h"

#include <cstdlib>

// Placeholder until the Windows process layer is written.
namespace mora::platform {

std::optional<std::string> getEnv(const std::string& name) {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> environmentNames() { return {}; }

HostStatus setEnv(const std::string& name, const std::string&) {
  return HostError{"setenv " + name + ": not available on Windows yet"};
}

HostResult<std::string> homeDirectory() {
  auto home = getEnv("USERPROFILE");
  if (home && !home->empty()) return *home;
  return HostError{"home directory: USERPROFILE is not set"};
}

HostResult<std::string> currentDirectory() { return std::string("C:\\"); }

HostStatus changeDirectory(const std::string& path) {
  return HostError{"chdir " + path + ": not available on Windows yet"};
}

}  // namespace mora::platform
