#include "platform/copy_tree.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fd_io.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/sandbox.h"

namespace mora::platform {

namespace {

constexpr size_t kCopyChunk = 128 * 1024;

Result<void> makeParents(const std::string& target) {
  std::string parent = splitPath(target).dir;
  if (parent.empty()) return {};
  return makeDirectories(parent, 0777);
}

Result<void> copyBytes(int from, const std::string& source, int to, const std::string& target) {
  std::string chunk;
  for (;;) {
    chunk.clear();
    auto n = readChunk(from, chunk, kCopyChunk);
    if (!n) return systemError("read", source, n.error().code);
    if (n.value() == 0) return {};
    if (auto w = writeAll(to, chunk); !w) return systemError("write", target, w.error().code);
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

HostError sameFileError(const std::string& source, const std::string& target) {
  return HostError{"copy " + source + " " + target + ": source and target are the same file"};
}

Result<void> copyFile(const std::string& source, unsigned perm, const std::string& target) {
  UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from.valid()) {
    if (errno == ENOENT) return {};
    return systemError("open", source, errno);
  }
  if (auto status = makeParents(target); !status) return status;
  // Truncated only once it is known not to be the source itself (perhaps through a link).
  UniqueFd to(::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!to.valid()) return systemError("open", target, errno);
  struct stat fromSt {
  }, toSt{};
  if (::fstat(from.get(), &fromSt) != 0) return systemError("stat", source, errno);
  if (::fstat(to.get(), &toSt) != 0) return systemError("stat", target, errno);
  if (sameFile(fromSt, toSt)) return sameFileError(source, target);
  // As O_TRUNC would: a device or pipe at the target is written to, not truncated.
  if (S_ISREG(toSt.st_mode) && ::ftruncate(to.get(), 0) != 0)
    return systemError("truncate", target, errno);
  if (auto status = copyBytes(from.get(), source, to.get(), target); !status) return status;
  if (::fchmod(to.get(), perm) != 0) return systemError("chmod", target, errno);
  if (auto c = to.reset(); !c) return systemError("close", target, c.error().code);
  return {};
}

Result<void> copyLink(const std::string& source, const std::string& target) {
  std::vector<char> buf(256);
  ssize_t n;
  while ((n = ::readlink(source.c_str(), buf.data(), buf.size())) ==
         static_cast<ssize_t>(buf.size()))
    buf.resize(buf.size() * 2);
  if (n < 0) return systemError("readlink", source, errno);
  std::string contents(buf.data(), static_cast<size_t>(n));
  if (auto status = makeParents(target); !status) return status;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0)
    if (auto status = removePath(target, false); !status) return status;
  if (::symlink(contents.c_str(), target.c_str()) != 0)
    return systemError("symlink", target, errno);
  return {};
}

Result<void> copyEntry(const std::string& source, const FileInfo& info, const std::string& target);

Result<void> copyDirectory(const std::string& source, unsigned perm, const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (auto status = makeDirectories(target, 0755); !status) return status;
  } else if (!S_ISDIR(st.st_mode)) {
    return systemError("mkdir", target, EEXIST);
  }
  auto entries = listDirectory(source);
  if (!entries) return HostError{entries.error()};
  for (const auto& entry : entries.value()) {
    auto status = copyEntry(childPath(source, entry.name), entry, childPath(target, entry.name));
    if (!status) return status;
  }
  if (::chmod(target.c_str(), perm) != 0) return systemError("chmod", target, errno);
  return {};
}

Result<void> copyEntry(const std::string& source, const FileInfo& info, const std::string& target) {
  unsigned perm = info.mode & 0777;
  if (info.isDir) return copyDirectory(source, perm, target);
  if (info.mode & kModeSymlink) return copyLink(source, target);
  constexpr uint32_t kSpecial = kModeDevice | kModeNamedPipe | kModeSocket | kModeIrregular;
  if (info.mode & kSpecial) return {};
  return copyFile(source, perm, target);
}

struct ResolvedTarget {
  std::string path;    // links resolved, absolute
  bool whole = false;  // the target itself, not an ancestor
};

// The target with every link resolved when it exists, else its deepest existing ancestor so.
Result<ResolvedTarget> resolveExistingPart(std::string probe) {
  for (bool whole = true;; whole = false) {
    if (char* real = ::realpath(probe.c_str(), nullptr)) {
      ResolvedTarget resolved{real, whole};
      std::free(real);
      return resolved;
    }
    if ((errno != ENOENT && errno != ENOTDIR) || probe == ".")
      return systemError("stat", probe, errno);
    while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
    probe = splitPath(probe).dir;
    if (probe.empty()) probe = ".";
  }
}

// A directory copied onto itself or below itself would copy without end: refused before
// anything is made. The target's real ancestors are compared with the source by identity.
Result<void> refuseCopyIntoItself(const std::string& source, const std::string& target) {
  struct stat sourceSt {};
  if (::stat(source.c_str(), &sourceSt) != 0) return systemError("stat", source, errno);
  auto resolved = resolveExistingPart(target);
  if (!resolved) return HostError{resolved.error()};
  std::string ancestor = resolved.value().path;
  for (bool whole = resolved.value().whole;; whole = false) {
    struct stat st {};
    if (::stat(ancestor.c_str(), &st) != 0) return systemError("stat", ancestor, errno);
    if (sameFile(st, sourceSt) && whole) return sameFileError(source, target);
    if (sameFile(st, sourceSt))
      return HostError{"copy " + source + " " + target + ": target is inside the source"};
    if (ancestor == "/") return {};
    ancestor = cleanPath(splitPath(ancestor).dir);
  }
}

}  // namespace

Result<void> copyTree(const std::string& source, const std::string& target) {
  if (auto status = guardPath("copy", source); !status) return status;
  if (auto status = guardPath("copy", target); !status) return status;
  auto info = fileInfo(source, false);
  if (!info) return HostError{info.error()};
  if (info.value().isDir)
    if (auto status = refuseCopyIntoItself(source, target); !status) return status;
  return copyEntry(source, info.value(), target);
}

}  // namespace mora::platform
