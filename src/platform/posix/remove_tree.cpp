#include "platform/remove_tree.h"

#include <cerrno>
#include <cstddef>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/directory_fd.h"
#include "platform/fd_io.h"
#include "platform/path.h"

namespace mora::platform {

#ifdef MORA_TEST_HOOKS
std::function<void(const std::string&)> beforeOpeningDirectory;
#endif

namespace {

// One directory on the way down from the top of the tree.
struct Level {
  std::string name;  // its name in the directory above; the whole path for the top
  UniqueFd fd;       // closed while the level is far above the one being emptied
  dev_t device = 0;  // identity, to check the directory opened again through ".."
  ino_t inode = 0;
  std::vector<std::string> pending;  // entries still to remove, the next one last
  std::size_t pathLength = 0;        // its path is this much of the deepest level's
};

// Walks the tree depth first without recursion: only the levels from `firstOpen_` to the
// deepest hold a descriptor. `path_` names the deepest level in messages; it grows and
// shrinks one name at a time, so a deep walk never copies long paths.
class TreeRemoval {
 public:
  Result<void> run(const std::string& path);

 private:
  std::string pathOf(std::size_t depth) const { return path_.substr(0, levels_[depth].pathLength); }
  Result<void> removeEntry(const std::string& name);
  Result<bool> descend(int dirFd, const std::string& name);
  Result<bool> openLevel(int dirFd, const std::string& name);
  Result<void> closeOldestDirectory();
  Result<void> reopenParent();
  Result<void> removeEmptiedDirectory();

  std::vector<Level> levels_;
  std::size_t firstOpen_ = 0;
  std::string path_;
};

// Adds the directory `name` of `dirFd` as the deepest level. False when `name` turned out not
// to be a directory (or a link to one) by the time it was opened.
Result<bool> TreeRemoval::descend(int dirFd, const std::string& name) {
  const std::size_t parentLength = path_.size();
  appendChildPath(path_, name);
  auto opened = openLevel(dirFd, name);
  if (opened && !opened.value()) path_.resize(parentLength);
  return opened;
}

Result<bool> TreeRemoval::openLevel(int dirFd, const std::string& name) {
#ifdef MORA_TEST_HOOKS
  if (beforeOpeningDirectory) beforeOpeningDirectory(path_);
#endif
  UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ELOOP || errno == ENOTDIR) return false;
    return systemError("open", path_, errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return systemError("stat", path_, errno);
  auto names = namesInDirectory(fd.get(), path_);
  if (!names) return HostError{names.error()};
  std::vector<std::string> pending(names.value().rbegin(), names.value().rend());
  levels_.push_back(
      Level{name, std::move(fd), st.st_dev, st.st_ino, std::move(pending), path_.size()});
  if (levels_.size() - firstOpen_ > kRemoveTreeOpenDirectories) {
    if (auto status = closeOldestDirectory(); !status) return HostError{status.error()};
  }
  return true;
}

Result<void> TreeRemoval::closeOldestDirectory() {
  if (auto c = levels_[firstOpen_].fd.reset(); !c)
    return systemError("close", pathOf(firstOpen_), c.error().code);
  ++firstOpen_;
  return {};
}

// Opens the parent of the deepest level again through "..", which is only the directory seen
// on the way down if nothing above was moved meanwhile: the identity check keeps the removal
// from ever reaching a directory outside the tree.
Result<void> TreeRemoval::reopenParent() {
  const std::size_t parent = levels_.size() - 2;
  UniqueFd fd(
      ::openat(levels_.back().fd.get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return systemError("open", pathOf(parent), errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return systemError("stat", pathOf(parent), errno);
  if (st.st_dev != levels_[parent].device || st.st_ino != levels_[parent].inode)
    return HostError{"remove " + pathOf(parent) + ": directory changed during removal"};
  levels_[parent].fd = std::move(fd);
  firstOpen_ = parent;
  return {};
}

// Removes the deepest level, whose entries are all gone, from the directory above it.
Result<void> TreeRemoval::removeEmptiedDirectory() {
  if (levels_.size() > 1 && !levels_[levels_.size() - 2].fd.valid()) {
    if (auto status = reopenParent(); !status) return status;
  }
  if (auto c = levels_.back().fd.reset(); !c) return systemError("close", path_, c.error().code);
  const std::string name = std::move(levels_.back().name);
  levels_.pop_back();
  const int dirFd = levels_.empty() ? AT_FDCWD : levels_.back().fd.get();
  if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
    return systemError("remove", path_, errno);
  path_.resize(levels_.empty() ? 0 : levels_.back().pathLength);
  return {};
}

// Removes the entry `name` of the deepest level when it is no directory; a directory becomes
// the deepest level instead, to be emptied first.
Result<void> TreeRemoval::removeEntry(const std::string& name) {
  const int dirFd = levels_.empty() ? AT_FDCWD : levels_.back().fd.get();
  const auto path = [&] { return childPath(path_, name); };
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return systemError("lstat", path(), errno);
  }
  if (S_ISDIR(st.st_mode)) {
    auto descended = descend(dirFd, name);
    if (!descended) return HostError{descended.error()};
    if (descended.value()) return {};
  }
  if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT)
    return systemError("remove", path(), errno);
  return {};
}

Result<void> TreeRemoval::run(const std::string& path) {
  if (auto status = removeEntry(path); !status) return status;
  while (!levels_.empty()) {
    auto& pending = levels_.back().pending;
    if (pending.empty()) {
      if (auto status = removeEmptiedDirectory(); !status) return status;
      continue;
    }
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (auto status = removeEntry(name); !status) return status;
  }
  return {};
}

}  // namespace

Result<void> removeTree(const std::string& path) { return TreeRemoval().run(path); }

}  // namespace mora::platform
