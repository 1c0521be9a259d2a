#include "platform/fs.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/directory_fd.h"
#include "platform/fd_io.h"
#include "platform/path.h"
#include "platform/remove_tree.h"
#include "platform/sandbox.h"

namespace mora::platform {

uint32_t modeWord(unsigned posixMode) {
  uint32_t word = posixMode & 0777;
  switch (posixMode & S_IFMT) {
    case S_IFREG: break;
    case S_IFDIR: word |= kModeDir; break;
    case S_IFLNK: word |= kModeSymlink; break;
    case S_IFBLK: word |= kModeDevice; break;
    case S_IFCHR: word |= kModeDevice | kModeCharDevice; break;
    case S_IFIFO: word |= kModeNamedPipe; break;
    case S_IFSOCK: word |= kModeSocket; break;
    default: word |= kModeIrregular; break;
  }
  if (posixMode & S_ISUID) word |= kModeSetuid;
  if (posixMode & S_ISGID) word |= kModeSetgid;
  if (posixMode & S_ISVTX) word |= kModeSticky;
  return word;
}

Result<std::string> readFile(const std::string& path) {
  if (auto status = guardPath("open", path); !status) return HostError{status.error()};
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return systemError("open", path, errno);
  std::string bytes;
  struct stat st {};
  // One byte more than the file holds, so the read that finds its end needs no new room.
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(st.st_size + 1);
  if (auto r = readAll(fd.get(), bytes); !r) return systemError("read", path, r.error().code);
  return bytes;
}

Result<void> writeFile(const std::string& path, std::string_view bytes, unsigned perm,
                       bool append) {
  if (auto status = guardPath("open", path); !status) return status;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  UniqueFd fd(::open(path.c_str(), flags, perm));
  if (!fd.valid()) return systemError("open", path, errno);
  if (auto w = writeAll(fd.get(), bytes); !w) return systemError("write", path, w.error().code);
  // Some file systems report a failed write-back only here.
  if (auto c = fd.reset(); !c) return systemError("close", path, c.error().code);
  return {};
}

namespace {

FileInfo describe(const std::string& path, const struct stat& st) {
  FileInfo info;
  info.name = baseName(path);
  info.size = st.st_size;
  info.mtime = st.st_mtim.tv_sec;
  info.mode = modeWord(st.st_mode);
  info.isDir = S_ISDIR(st.st_mode);
  return info;
}

}  // namespace

Result<std::vector<std::string>> namesInDirectory(int dirFd, const std::string& path) {
  int readFd = ::dup(dirFd);
  if (readFd < 0) return systemError("open", path, errno);
  DIR* dir = ::fdopendir(readFd);
  if (!dir) {
    const int err = errno;
    ::close(readFd);
    return systemError("open", path, err);
  }
  std::vector<std::string> names;
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      err = errno;
      break;
    }
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  if (::closedir(dir) != 0 && err == 0) err = errno;
  if (err) return systemError("readdir", path, err);
  return names;
}

Result<std::vector<std::string>> listNames(const std::string& path) {
  if (auto status = guardPath("open", path); !status) return HostError{status.error()};
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return systemError("open", path, errno);
  auto names = namesInDirectory(fd.get(), path);
  if (names) std::sort(names.value().begin(), names.value().end());
  return names;
}

Result<FileInfo> fileInfo(const std::string& path, bool followLinks) {
  if (auto status = guardPath(followLinks ? "stat" : "lstat", path); !status)
    return HostError{status.error()};
  struct stat st {};
  int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) return systemError(followLinks ? "stat" : "lstat", path, errno);
  return describe(path, st);
}

Result<std::optional<FileInfo>> existingFileInfo(const std::string& path) {
  if (auto status = guardPath("stat", path); !status) return HostError{status.error()};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return std::optional<FileInfo>(describe(path, st));
  if (errno == ENOENT || errno == ENOTDIR) return std::optional<FileInfo>();
  return systemError("stat", path, errno);
}

Result<std::optional<FileInfo>> listedFileInfo(const std::string& path) {
  if (auto status = guardPath("stat", path); !status) return HostError{status.error()};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return std::optional<FileInfo>(describe(path, st));
  const int err = errno;
  struct stat link {};
  if (err == ENOENT && ::lstat(path.c_str(), &link) != 0 && errno == ENOENT)
    return std::optional<FileInfo>();
  return systemError("stat", path, err);
}

Result<std::vector<FileInfo>> listDirectory(const std::string& path) {
  auto names = listNames(path);
  if (!names) return HostError{names.error()};
  std::vector<FileInfo> infos;
  infos.reserve(names.value().size());
  for (const auto& name : names.value()) {
    const std::string entry = childPath(path, name);
    struct stat st {};
    if (::lstat(entry.c_str(), &st) == 0) {
      infos.push_back(describe(entry, st));
    } else if (errno != ENOENT) {  // an entry gone since the directory was read is no failure
      return systemError("lstat", entry, errno);
    }
  }
  return infos;
}

Result<void> makeDirectory(const std::string& path, unsigned perm) {
  if (auto status = guardPath("mkdir", path); !status) return status;
  if (::mkdir(path.c_str(), perm) != 0) return systemError("mkdir", path, errno);
  return {};
}

Result<void> makeDirectories(const std::string& path, unsigned perm) {
  if (auto status = guardPath("mkdir", path); !status) return status;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return systemError("mkdir", path, ENOTDIR);
  }
  std::string parent = splitPath(cleanPath(path)).dir;
  if (parent.size() > 1) {
    parent.pop_back();
    if (auto status = makeDirectories(parent, perm); !status) return status;
  }
  // Someone else may have made it meanwhile; that is as good as making it.
  if (::mkdir(path.c_str(), perm) != 0 && errno != EEXIST) return systemError("mkdir", path, errno);
  return {};
}

Result<void> renamePath(const std::string& from, const std::string& to) {
  if (auto status = guardPath("rename", from); !status) return status;
  if (auto status = guardPath("rename", to); !status) return status;
  if (::rename(from.c_str(), to.c_str()) != 0) return systemError("rename", from, to, errno);
  return {};
}

namespace {

// Returns 0 or the errno that explains the failure.
int removeEntry(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return 0;
  int unlinkErr = errno;
  if (unlinkErr != EISDIR && unlinkErr != EPERM) return unlinkErr;
  if (::rmdir(path.c_str()) == 0) return 0;
  // rmdir of a non-directory says ENOTDIR; the unlink failure is then the real cause.
  return errno == ENOTDIR ? unlinkErr : errno;
}

Result<void> removeOne(const std::string& path) {
  if (int err = removeEntry(path)) return systemError("remove", path, err);
  return {};
}

bool isRootDirectory(const struct stat& st) {
  struct stat root {};
  return ::stat("/", &root) == 0 && st.st_dev == root.st_dev && st.st_ino == root.st_ino;
}

// Removing "." or ".." would empty the directory and then fail, and the root would be the
// whole system: refused before anything is touched.
Result<void> refuseSpecialDirectory(const std::string& path) {
  const std::string last = baseName(path);
  if (last == "." || last == "..")
    return HostError{"remove " + path + ": refusing to remove . or .."};
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && isRootDirectory(st))
    return HostError{"remove " + path + ": refusing to remove the root directory"};
  return {};
}

}  // namespace

Result<void> removePath(const std::string& path, bool recursive) {
  if (auto status = guardPath("remove", path); !status) return status;
  if (auto status = refuseSpecialDirectory(path); !status) return status;
  return recursive ? removeTree(path) : removeOne(path);
}

}  // namespace mora::platform
