#include "cmd/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"

namespace mora {
namespace {

using platform::HostError;
using platform::HostResult;
using platform::HostStatus;
using platform::UniqueFd;
using platform::systemError;

constexpr mode_t kPrivateMode = 0600;

// Opens the file and takes its exclusive lock. A shell that trims the file replaces it by
// rename, so a lock taken on the inode that was just replaced guards nothing: retry until the
// locked descriptor and the path name the same file.
HostResult<UniqueFd> openLocked(const std::string& path) {
  for (;;) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, kPrivateMode));
    if (!fd.valid()) return systemError("open", path, errno);
    int rc;
    do rc = ::flock(fd.get(), LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) return systemError("flock", path, errno);
    struct stat locked, named;
    if (::fstat(fd.get(), &locked) != 0) return systemError("fstat", path, errno);
    if (::stat(path.c_str(), &named) != 0) {
      if (errno == ENOENT) continue;
      return systemError("stat", path, errno);
    }
    if (locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) return fd;
  }
}

std::vector<std::string> splitEntries(std::string_view text) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) entries.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

HostResult<std::vector<std::string>> readEntries(int fd, const std::string& path) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return systemError("lseek", path, errno);
  std::string text;
  if (int err = platform::readAll(fd, text)) return systemError("read", path, err);
  return splitEntries(text);
}

std::string joinEntries(const std::vector<std::string>& entries, size_t from) {
  std::string text;
  for (size_t i = from; i < entries.size(); ++i) text.append(entries[i]).push_back('\n');
  return text;
}

// Writes the entries from `from` on into a private temporary file and renames it over `path`.
// The temporary file is removed again when any step fails; the first failure is reported.
HostStatus replaceWithTail(const std::string& path, const std::vector<std::string>& entries,
                           size_t from) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateMode));
  if (!fd.valid()) return systemError("open", temp, errno);
  HostStatus failure;
  if (int err = platform::writeAll(fd.get(), joinEntries(entries, from))) {
    failure = systemError("write", temp, err);
  } else if (::fsync(fd.get()) != 0) {
    failure = systemError("fsync", temp, errno);
  } else if (int closeErr = fd.reset()) {
    failure = systemError("close", temp, closeErr);
  } else if (::rename(temp.c_str(), path.c_str()) != 0) {
    failure = systemError("rename", temp, path, errno);
  }
  if (failure && ::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    failure->text += "; " + systemError("unlink", temp, errno).text;
  }
  return failure;
}

}  // namespace

HostResult<std::vector<std::string>> HistoryFile::load() {
  auto fd = openLocked(path_);
  if (!fd) return HostError{fd.error()};
  auto entries = readEntries(fd.value().get(), path_);
  if (!entries) return entries;
  std::vector<std::string>& all = entries.value();
  knownEntries_ = all.size();
  if (all.size() >= 2 * limit_) {
    if (HostStatus err = replaceWithTail(path_, all, all.size() - limit_)) return *err;
    knownEntries_ = limit_;
  }
  if (all.size() > limit_) all.erase(all.begin(), all.end() - static_cast<long>(limit_));
  return entries;
}

HostStatus HistoryFile::append(std::string_view entry) {
  auto fd = openLocked(path_);
  if (!fd) return HostError{fd.error()};
  std::string line(entry);
  line.push_back('\n');
  if (int err = platform::writeAll(fd.value().get(), line)) return systemError("write", path_, err);
  if (++knownEntries_ < 2 * limit_) return std::nullopt;
  return trimLocked(fd.value().get());
}

// Other shells append too, so the count kept here is only a hint: the file itself decides.
HostStatus HistoryFile::trimLocked(int fd) {
  auto entries = readEntries(fd, path_);
  if (!entries) return HostError{entries.error()};
  const std::vector<std::string>& all = entries.value();
  knownEntries_ = all.size();
  if (all.size() < 2 * limit_) return std::nullopt;
  if (HostStatus err = replaceWithTail(path_, all, all.size() - limit_)) return err;
  knownEntries_ = limit_;
  return std::nullopt;
}

}  // namespace mora
