#include "platform/programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/path.h"

namespace mora::platform {
namespace {

bool isProgram(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

Result<std::vector<std::string>> programNames(const std::string& dir) {
  auto names = listNames(dir);
  if (!names) return names;
  std::vector<std::string> programs;
  for (std::string& name : names.value()) {
    if (isProgram(childPath(dir, name))) programs.push_back(std::move(name));
  }
  return programs;
}

std::optional<int64_t> modificationStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
}

}  // namespace mora::platform
