#include "platform/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mora::platform {
namespace {

// Opening never waits: a FIFO opened for reading alone would block until a writer came.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK;

bool deniedWriting(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// The file as it may be used: for reading only when writing it is refused with `writeErr`.
Result<LockedFile> openReadOnly(const std::string& path, int writeErr) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | kOpenFlags));
  if (!fd.valid()) return systemError("open", path, errno);
  return LockedFile{std::move(fd), systemError("open", path, writeErr)};
}

// O_EXCL makes the creation fail on any entry at `path`, a symbolic link included, so the file
// is made here and nowhere else.
Result<LockedFile> openOrCreate(const std::string& path, unsigned perm) {
  for (;;) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | kOpenFlags));
    if (fd.valid()) return LockedFile{std::move(fd), {}};
    const int openErr = errno;
    if (deniedWriting(openErr)) return openReadOnly(path, openErr);
    if (openErr != ENOENT) return systemError("open", path, openErr);
    fd = UniqueFd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | kOpenFlags, perm));
    if (fd.valid()) return LockedFile{std::move(fd), {}};
    if (errno != EEXIST) return systemError("open", path, errno);
    struct stat entry;
    if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
      return systemError("open", path, ENOENT);
    }
    // Another process created the file meanwhile: open that one.
  }
}

Result<void> requireRegular(int fd, const std::string& path) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return systemError("fstat", path, errno);
  if (!S_ISREG(info.st_mode)) return HostError{"open " + path + ": not a regular file"};
  return {};
}

Result<void> lockExclusive(int fd, const std::string& path) {
  int rc;
  do rc = ::flock(fd, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) return systemError("flock", path, errno);
  return {};
}

// Whether `path` still names the file open as `fd`; a missing path does not.
Result<bool> stillNamed(int fd, const std::string& path) {
  struct stat locked, named;
  if (::fstat(fd, &locked) != 0) return systemError("fstat", path, errno);
  if (::stat(path.c_str(), &named) != 0) {
    if (errno == ENOENT) return false;
    return systemError("stat", path, errno);
  }
  return locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

}  // namespace

// A process that replaces the file does so by rename, so a lock taken on the file that was just
// replaced guards nothing: retry until the locked descriptor and the path name the same file.
Result<LockedFile> openLocked(const std::string& path, unsigned perm) {
  for (;;) {
    auto file = openOrCreate(path, perm);
    if (!file) return file;
    const int fd = file.value().fd.get();
    if (auto status = requireRegular(fd, path); !status) return HostError{status.error()};
    if (auto status = lockExclusive(fd, path); !status) return HostError{status.error()};
    auto same = stillNamed(fd, path);
    if (!same) return HostError{same.error()};
    if (same.value()) return file;
  }
}

Result<std::string> readFromStart(int fd, const std::string& path) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return systemError("lseek", path, errno);
  std::string text;
  if (auto r = readAll(fd, text); !r) return systemError("read", path, r.error().code);
  return text;
}

Result<void> replaceFile(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".tmpXXXXXX";
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.valid()) return systemError("open", temp, errno);
  Result<void> status;
  if (auto w = writeAll(fd.get(), bytes); !w) {
    status = systemError("write", temp, w.error().code);
  } else if (::fsync(fd.get()) != 0) {
    status = systemError("fsync", temp, errno);
  } else if (auto c = fd.reset(); !c) {
    status = systemError("close", temp, c.error().code);
  } else if (::rename(temp.c_str(), path.c_str()) != 0) {
    status = systemError("rename", temp, path, errno);
  }
  if (!status && ::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    return HostError{status.error() + "; " + systemError("unlink", temp, errno).text};
  }
  return status;
}

}  // namespace mora::platform
