#include "platform/remove_tree.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/directory_fd.h"
#include "platform/fd_io.h"
#include "platform/path.h"

namespace mora::platform {

#ifdef MORA_TEST_HOOKS
std::function<void(const std::string&)> beforeOpeningDirectory;
#endif

namespace {

HostStatus removeAt(int dirFd, const std::string& name, const std::string& path);

// Empties the directory `name` of `dirFd`. False when `name` turned out not to be a directory
// (or a link to one) by the time it was opened.
HostResult<bool> emptyDirectoryAt(int dirFd, const std::string& name, const std::string& path) {
#ifdef MORA_TEST_HOOKS
  if (beforeOpeningDirectory) beforeOpeningDirectory(path);
#endif
  UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ELOOP || errno == ENOTDIR) return false;
    return systemError("open", path, errno);
  }
  auto names = namesInDirectory(fd.get(), path);
  if (!names) return HostError{names.error()};
  for (const auto& child : names.value())
    if (auto err = removeAt(fd.get(), child, childPath(path, child))) return *err;
  return true;
}

// Removes the entry `name` of the directory `dirFd` (AT_FDCWD with a whole path for the top);
// `path` names it in messages.
HostStatus removeAt(int dirFd, const std::string& name, const std::string& path) {
  struct stat st{};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return systemError("lstat", path, errno);
  }
  int flags = 0;
  if (S_ISDIR(st.st_mode)) {
    auto emptied = emptyDirectoryAt(dirFd, name, path);
    if (!emptied) return HostError{emptied.error()};
    if (emptied.value()) flags = AT_REMOVEDIR;
  }
  if (::unlinkat(dirFd, name.c_str(), flags) != 0 && errno != ENOENT)
    return systemError("remove", path, errno);
  return std::nullopt;
}

}  // namespace

HostStatus removeTree(const std::string& path) { return removeAt(AT_FDCWD, path, path); }

}  // namespace mora::platform
