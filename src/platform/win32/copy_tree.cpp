#include "platform/copy_tree.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/sandbox.h"
#include "platform/win32/entry_info.h"
#include "platform/win32/file_io.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide.h"

namespace mora::platform {

using win32::UniqueHandle;

namespace {

constexpr size_t kCopyChunk = 128 * 1024;

Result<void> makeParents(const std::string& target) {
  std::string parent = splitPath(target).dir;
  if (parent.empty()) return {};
  return makeDirectories(parent, 0777);
}

Result<void> copyBytes(HANDLE from, const std::string& source, HANDLE to,
                       const std::string& target) {
  std::string chunk;
  for (;;) {
    chunk.clear();
    size_t got = 0;
    if (DWORD err = win32::readChunk(from, chunk, kCopyChunk, got))
      return systemError("read", source, err);
    if (got == 0) return {};
    if (DWORD err = win32::writeAll(to, chunk)) return systemError("write", target, err);
  }
}

HostError sameFileError(const std::string& source, const std::string& target) {
  return HostError{"copy " + source + " " + target + ": source and target are the same file"};
}

// The permission bits as Windows keeps them: only a missing owner's write bit, as read-only.
DWORD applyPermission(HANDLE file, unsigned perm) {
  if (perm & 0200) return 0;
  FILE_BASIC_INFO basic;
  if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
    return ::GetLastError();
  basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
  return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) ? 0
                                                                                 : ::GetLastError();
}

// Byte for byte rather than with CopyFileW, which would carry the modification time and the
// attributes over as well.
Result<void> copyFile(const std::string& source, unsigned perm, const std::string& target) {
  UniqueHandle from(::CreateFileW(win32::systemPath(source).c_str(), GENERIC_READ, win32::kShareAll,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!from.valid()) {
    const DWORD err = ::GetLastError();
    if (win32::isMissing(err)) return {};
    return systemError("open", source, err);
  }
  if (auto status = makeParents(target); !status) return status;
  // Truncated only once it is known not to be the source itself (perhaps through a link).
  auto to = win32::openForWriting(target, 0666, false);
  if (!to) return HostError{to.error()};
  HANDLE toHandle = to.value().get();
  auto fromId = win32::identityOf(from.get(), "stat", source);
  if (!fromId) return HostError{fromId.error()};
  auto toId = win32::identityOf(toHandle, "stat", target);
  if (!toId) return HostError{toId.error()};
  if (fromId.value() == toId.value()) return sameFileError(source, target);
  if (DWORD err = win32::truncateFile(toHandle)) return systemError("truncate", target, err);
  if (auto status = copyBytes(from.get(), source, toHandle, target); !status) return status;
  if (DWORD err = applyPermission(toHandle, perm)) return systemError("chmod", target, err);
  if (DWORD err = to.value().reset()) return systemError("close", target, err);
  return {};
}

// The symbolic-link form of what FSCTL_GET_REPARSE_POINT returns (REPARSE_DATA_BUFFER in the
// driver kit's headers), followed by the two names.
struct SymlinkReparseData {
  DWORD tag;
  USHORT dataLength;
  USHORT reserved;
  USHORT substituteOffset;
  USHORT substituteLength;
  USHORT printOffset;
  USHORT printLength;
  DWORD flags;
};

// What the link holds as its user wrote it: the print name, else the substitute name.
Result<std::wstring> linkContents(const std::string& source) {
  UniqueHandle link(::CreateFileW(
      win32::systemPath(source).c_str(), FILE_READ_ATTRIBUTES, win32::kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!link.valid()) return systemError("readlink", source, ::GetLastError());
  std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  if (!::DeviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &size, nullptr))
    return systemError("readlink", source, ::GetLastError());
  SymlinkReparseData data;
  if (size < sizeof data) return systemError("readlink", source, ERROR_INVALID_REPARSE_DATA);
  std::memcpy(&data, buffer.data(), sizeof data);
  const bool usePrint = data.printLength > 0;
  const size_t offset = sizeof data + (usePrint ? data.printOffset : data.substituteOffset);
  const size_t length = usePrint ? data.printLength : data.substituteLength;
  if (data.tag != IO_REPARSE_TAG_SYMLINK || offset + length > size)
    return systemError("readlink", source, ERROR_INVALID_REPARSE_DATA);
  std::wstring contents(length / sizeof(wchar_t), L'\0');
  std::memcpy(contents.data(), buffer.data() + offset, contents.size() * sizeof(wchar_t));
  return contents;
}

// Making a symbolic link needs the right to, or Windows' developer mode.
Result<void> copyLink(const std::string& source, const std::string& target) {
  auto contents = linkContents(source);
  if (!contents) return HostError{contents.error()};
  if (auto status = makeParents(target); !status) return status;
  const std::wstring wideTarget = win32::systemPath(target);
  if (::GetFileAttributesW(wideTarget.c_str()) != INVALID_FILE_ATTRIBUTES)
    if (auto status = removePath(target, false); !status) return status;
  // A link to a directory is made as one; the attribute says which the source is.
  const DWORD attributes = ::GetFileAttributesW(win32::systemPath(source).c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  if (!::CreateSymbolicLinkW(wideTarget.c_str(), contents.value().c_str(), flags))
    return systemError("symlink", target, ::GetLastError());
  return {};
}

Result<void> copyEntry(const std::string& source, const FileInfo& info, const std::string& target);

// Windows keeps no permission bits for directories, so none are given to the copy.
Result<void> copyDirectory(const std::string& source, const std::string& target) {
  auto existing = existingFileInfo(target);
  if (!existing) return HostError{existing.error()};
  if (!existing.value()) {
    if (auto status = makeDirectories(target, 0755); !status) return status;
  } else if (!existing.value()->isDir) {
    return systemError("mkdir", target, ERROR_ALREADY_EXISTS);
  }
  auto entries = listDirectory(source);
  if (!entries) return HostError{entries.error()};
  for (const auto& entry : entries.value()) {
    auto status = copyEntry(childPath(source, entry.name), entry, childPath(target, entry.name));
    if (!status) return status;
  }
  return {};
}

// A junction has the irregular bit in its mode word and is skipped like a device.
Result<void> copyEntry(const std::string& source, const FileInfo& info, const std::string& target) {
  if (info.isDir) return copyDirectory(source, target);
  if (info.mode & kModeSymlink) return copyLink(source, target);
  constexpr uint32_t kSpecial = kModeDevice | kModeNamedPipe | kModeSocket | kModeIrregular;
  if (info.mode & kSpecial) return {};
  return copyFile(source, info.mode & 0777, target);
}

// The identity of what the path names, links followed; none when it does not exist.
Result<std::optional<win32::FileIdentity>> existingIdentity(const std::string& path) {
  UniqueHandle entry = win32::openForAttributes(path, true);
  if (!entry.valid()) {
    const DWORD err = ::GetLastError();
    if (win32::isMissing(err)) return std::optional<win32::FileIdentity>();
    return systemError("stat", path, err);
  }
  auto id = win32::identityOf(entry.get(), "stat", path);
  if (!id) return HostError{id.error()};
  return std::optional<win32::FileIdentity>(id.value());
}

// A directory copied onto itself or below itself would copy without end: refused before
// anything is made. The system resolves ".." by the text, so the target's ancestors are the
// elements of its full path; each that exists is compared with the source by identity, which
// sees through links and junctions.
Result<void> refuseCopyIntoItself(const std::string& source, const std::string& target) {
  auto sourceId = existingIdentity(source);
  if (!sourceId) return HostError{sourceId.error()};
  if (!sourceId.value()) return systemError("stat", source, ERROR_FILE_NOT_FOUND);
  auto full = win32::fullSystemPath(win32::toWide(target));
  if (!full) return systemError("stat", target, ::GetLastError());
  std::string ancestor = cleanPath(win32::fromWide(*full));
  for (bool whole = true;; whole = false) {
    auto id = existingIdentity(ancestor);
    if (!id) return HostError{id.error()};
    if (id.value() && *id.value() == *sourceId.value()) {
      if (whole) return sameFileError(source, target);
      return HostError{"copy " + source + " " + target + ": target is inside the source"};
    }
    const std::string parent = cleanPath(splitPath(ancestor).dir);
    if (parent == ancestor) return {};
    ancestor = parent;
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
