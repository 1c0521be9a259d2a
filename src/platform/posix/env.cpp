#include "platform/env.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/sandbox.h"

extern char** environ;

namespace mora::platform {

std::vector<std::string> environmentNames() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    names.emplace_back(text.substr(0, text.find('=')));
  }
  return names;
}

std::optional<std::string> getEnv(const std::string& name) {
  // The system would read only the text before a NUL byte: another variable's name.
  if (name.find('\0') != std::string::npos) return std::nullopt;
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

Result<void> setEnv(const std::string& name, const std::string& value) {
  if (auto status = refuseInSandbox("setenv", name); !status) return status;
  // The system would read a NUL byte as the end and set another variable or value.
  const bool hasNul = name.find('\0') != std::string::npos || value.find('\0') != std::string::npos;
  if (hasNul) return systemError("setenv", name, EINVAL);
  if (::setenv(name.c_str(), value.c_str(), 1) != 0) return systemError("setenv", name, errno);
  return {};
}

namespace {

Result<std::string> homeFromPasswordDatabase() {
  uid_t uid = ::getuid();
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 1024);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    int err = ::getpwuid_r(uid, &entry, buf.data(), buf.size(), &found);
    if (err == ERANGE) {
      buf.resize(buf.size() * 2);
      continue;
    }
    std::string who = "user " + std::to_string(uid);
    if (err != 0) return systemError("getpwuid", who, err);
    if (!found || !found->pw_dir || !*found->pw_dir)
      return HostError{"home directory: no entry for " + who + " in the password database"};
    return std::string(found->pw_dir);
  }
}

}  // namespace

Result<std::string> homeDirectory() {
  auto home = getEnv("HOME");
  if (home && !home->empty()) return *home;
  return homeFromPasswordDatabase();
}

Result<std::string> currentDirectory() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) {
      buf.resize(buf.find('\0'));
      return buf;
    }
    if (errno != ERANGE) return systemError("getcwd", errno);
    buf.resize(buf.size() * 2);
  }
}

Result<void> changeDirectory(const std::string& path) {
  if (auto status = guardPath("chdir", path); !status) return status;
  if (::chdir(path.c_str()) != 0) return systemError("chdir", path, errno);
  return {};
}

}  // namespace mora::platform
