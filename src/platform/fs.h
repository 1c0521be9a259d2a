// Whole-file reads and writes, entry information and the basic directory operations.
// Every failure carries "OP PATH: reason".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

// Mode-word bits above the nine permission bits.
constexpr uint32_t kModeDir = 1u << 31;
constexpr uint32_t kModeSymlink = 1u << 27;
constexpr uint32_t kModeDevice = 1u << 26;
constexpr uint32_t kModeNamedPipe = 1u << 25;
constexpr uint32_t kModeSocket = 1u << 24;
constexpr uint32_t kModeSetuid = 1u << 23;
constexpr uint32_t kModeSetgid = 1u << 22;
constexpr uint32_t kModeCharDevice = 1u << 21;  // always with kModeDevice
constexpr uint32_t kModeSticky = 1u << 20;
constexpr uint32_t kModeIrregular = 1u << 19;

// The mode word for a POSIX st_mode value.
uint32_t modeWord(unsigned posixMode);

struct FileInfo {
  std::string name;   // last path element
  int64_t size = 0;   // bytes
  int64_t mtime = 0;  // whole seconds since the epoch
  uint32_t mode = 0;  // mode word
  bool isDir = false;
};

// The file's bytes, unchanged.
Result<std::string> readFile(const std::string& path);

// Creates (with `perm`, less the umask) or truncates the file, or with `append` adds at its end.
// Windows keeps of `perm` only a missing owner's write bit (0200): the file is made read-only.
Result<void> writeFile(const std::string& path, std::string_view bytes, unsigned perm, bool append);

// Describes the entry; with `followLinks` false a symbolic link is described as the link.
Result<FileInfo> fileInfo(const std::string& path, bool followLinks);

// As fileInfo following links, but a path that does not exist (no such entry, or a part of it
// is not a directory) gives none instead of a failure.
Result<std::optional<FileInfo>> existingFileInfo(const std::string& path);

// As fileInfo following links, for a path just found in a listing: when the entry itself is
// gone meanwhile, none instead of a failure. A link whose target is missing still fails.
Result<std::optional<FileInfo>> listedFileInfo(const std::string& path);

// The names of the entries other than "." and "..", sorted in byte order.
Result<std::vector<std::string>> listNames(const std::string& path);

// The entries other than "." and "..", sorted by name in byte order, each described as
// itself (links not followed).
Result<std::vector<FileInfo>> listDirectory(const std::string& path);

// One directory; its parent must exist. Windows keeps no permission bits for directories.
Result<void> makeDirectory(const std::string& path, unsigned perm);

// Creates the directory and every missing parent with `perm`; existing directories are fine.
Result<void> makeDirectories(const std::string& path, unsigned perm);

// Replaces an existing target file. "rename FROM TO: reason". Windows refuses a directory as
// the target, and a move to another volume.
Result<void> renamePath(const std::string& from, const std::string& to);

// A file or an empty directory; with `recursive` everything below as well, a missing path
// counting as success.
Result<void> removePath(const std::string& path, bool recursive);

}  // namespace mora::platform
