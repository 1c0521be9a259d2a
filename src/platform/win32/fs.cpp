#include "platform/fs.h"

#include <windows.h>

#include <algorithm>
#include <functional>

#include "platform/path.h"
#include "platform/remove_tree.h"
#include "platform/sandbox.h"
#include "platform/win32/entry_info.h"
#include "platform/win32/entry_removal.h"
#include "platform/win32/file_io.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide.h"

namespace mora::platform {

using win32::UniqueHandle;

Result<std::string> readFile(const std::string& path) {
  if (auto status = guardPath("open", path); !status) return HostError{status.error()};
  UniqueHandle file(::CreateFileW(win32::systemPath(path).c_str(), GENERIC_READ, win32::kShareAll,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return systemError("open", path, ::GetLastError());
  std::string bytes;
  LARGE_INTEGER size;
  // One byte more than the file holds, so the read that finds its end needs no new room.
  if (win32::isDiskFile(file.get()) && ::GetFileSizeEx(file.get(), &size))
    bytes.reserve(static_cast<size_t>(size.QuadPart) + 1);
  if (DWORD err = win32::readAll(file.get(), bytes)) return systemError("read", path, err);
  return bytes;
}

Result<void> writeFile(const std::string& path, std::string_view bytes, unsigned perm,
                       bool append) {
  if (auto status = guardPath("open", path); !status) return status;
  auto file = win32::openForWriting(path, perm, append);
  if (!file) return HostError{file.error()};
  HANDLE handle = file.value().get();
  if (!append)
    if (DWORD err = win32::truncateFile(handle)) return systemError("truncate", path, err);
  if (DWORD err = win32::writeAll(handle, bytes)) return systemError("write", path, err);
  if (DWORD err = file.value().reset()) return systemError("close", path, err);
  return {};
}

Result<FileInfo> fileInfo(const std::string& path, bool followLinks) {
  const char* op = followLinks ? "stat" : "lstat";
  if (auto status = guardPath(op, path); !status) return HostError{status.error()};
  UniqueHandle entry = win32::openForAttributes(path, followLinks);
  if (!entry.valid()) return systemError(op, path, ::GetLastError());
  return win32::describeOpened(entry.get(), baseName(path), op, path);
}

Result<std::optional<FileInfo>> existingFileInfo(const std::string& path) {
  if (auto status = guardPath("stat", path); !status) return HostError{status.error()};
  UniqueHandle entry = win32::openForAttributes(path, true);
  if (!entry.valid()) {
    const DWORD err = ::GetLastError();
    if (win32::isMissing(err)) return std::optional<FileInfo>();
    return systemError("stat", path, err);
  }
  auto info = win32::describeOpened(entry.get(), baseName(path), "stat", path);
  if (!info) return HostError{info.error()};
  return std::optional<FileInfo>(std::move(info.value()));
}

Result<std::optional<FileInfo>> listedFileInfo(const std::string& path) {
  if (auto status = guardPath("stat", path); !status) return HostError{status.error()};
  UniqueHandle entry = win32::openForAttributes(path, true);
  if (!entry.valid()) {
    const DWORD err = ::GetLastError();
    // Gone itself, not just a link to something missing: the link would still open as itself.
    if (win32::isMissing(err) && !win32::openForAttributes(path, false).valid())
      return std::optional<FileInfo>();
    return systemError("stat", path, err);
  }
  auto info = win32::describeOpened(entry.get(), baseName(path), "stat", path);
  if (!info) return HostError{info.error()};
  return std::optional<FileInfo>(std::move(info.value()));
}

namespace {

bool isDirectory(const std::string& path) {
  auto info = existingFileInfo(path);
  return info && info.value() && info.value()->isDir;
}

struct SearchCloser {
  HANDLE search;
  ~SearchCloser() { ::FindClose(search); }
};

// Calls `each` with every entry of the directory but "." and "..", in the system's order.
Result<void> forEachEntry(const std::string& path,
                          const std::function<void(const WIN32_FIND_DATAW&)>& each) {
  if (auto status = guardPath("open", path); !status) return status;
  // Else the pattern below would be "*", the current directory's entries.
  if (path.empty()) return systemError("open", path, ERROR_PATH_NOT_FOUND);
  WIN32_FIND_DATAW found;
  HANDLE search =
      ::FindFirstFileExW(win32::systemPath(childPath(path, "*")).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    // Only a directory without even "." and ".." (a drive's root) has nothing to find.
    if (err == ERROR_FILE_NOT_FOUND && isDirectory(path)) return {};
    return systemError("open", path, err);
  }
  SearchCloser closer{search};
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") each(found);
  } while (::FindNextFileW(search, &found));
  if (const DWORD err = ::GetLastError(); err != ERROR_NO_MORE_FILES)
    return systemError("readdir", path, err);
  return {};
}

}  // namespace

Result<std::vector<std::string>> listNames(const std::string& path) {
  std::vector<std::string> names;
  auto status = forEachEntry(path, [&](const WIN32_FIND_DATAW& found) {
    names.push_back(win32::fromWide(found.cFileName));
  });
  if (!status) return HostError{status.error()};
  std::sort(names.begin(), names.end());
  return names;
}

// Described from the listing itself, so an entry removed since it was listed is no failure.
Result<std::vector<FileInfo>> listDirectory(const std::string& path) {
  std::vector<FileInfo> infos;
  auto status = forEachEntry(
      path, [&](const WIN32_FIND_DATAW& found) { infos.push_back(win32::describeFound(found)); });
  if (!status) return HostError{status.error()};
  std::sort(infos.begin(), infos.end(),
            [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
  return infos;
}

// Windows keeps no permission bits for directories: `perm` goes unused.
Result<void> makeDirectory(const std::string& path, unsigned) {
  if (auto status = guardPath("mkdir", path); !status) return status;
  if (!::CreateDirectoryW(win32::systemPath(path).c_str(), nullptr))
    return systemError("mkdir", path, ::GetLastError());
  return {};
}

Result<void> makeDirectories(const std::string& path, unsigned perm) {
  if (auto status = guardPath("mkdir", path); !status) return status;
  auto existing = existingFileInfo(path);
  if (existing && existing.value()) {
    if (existing.value()->isDir) return {};
    return systemError("mkdir", path, ERROR_ALREADY_EXISTS);
  }
  // The climb ends at a root, which is its own parent ("C:\", "\\server\share\").
  const std::string clean = cleanPath(path);
  const std::string dir = splitPath(clean).dir;
  if (!dir.empty() && cleanPath(dir) != clean) {
    if (auto status = makeDirectories(cleanPath(dir), perm); !status) return status;
  }
  if (::CreateDirectoryW(win32::systemPath(path).c_str(), nullptr)) return {};
  // Someone else may have made it meanwhile; that is as good as making it.
  const DWORD err = ::GetLastError();
  if (err == ERROR_ALREADY_EXISTS) return {};
  return systemError("mkdir", path, err);
}

// Not onto a directory, and not across volumes: the system refuses both.
Result<void> renamePath(const std::string& from, const std::string& to) {
  if (auto status = guardPath("rename", from); !status) return status;
  if (auto status = guardPath("rename", to); !status) return status;
  if (!::MoveFileExW(win32::systemPath(from).c_str(), win32::systemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING))
    return systemError("rename", from, to, ::GetLastError());
  return {};
}

namespace {

Result<void> removeOne(const std::string& path) {
  UniqueHandle entry;
  DWORD err = win32::openForRemoval(nullptr, win32::systemPath(path), entry);
  if (err == 0) err = win32::removeOpened(entry.get());
  if (err == 0) err = entry.reset();
  if (err) return systemError("remove", path, err);
  return {};
}

// Removing "." or ".." would empty the directory and then fail, and a root would be the whole
// volume: refused before anything is touched. A bare drive ("C:") names the drive's current
// directory and counts as ".".
Result<void> refuseSpecialDirectory(const std::string& path) {
  const std::string last = baseName(path);
  if (last == "." || last == "..")
    return HostError{"remove " + path + ": refusing to remove . or .."};
  // Only a root has no last element of its own: "C:\", "\", "\\server\share", "\\?\C:\".
  if (last == "\\") return HostError{"remove " + path + ": refusing to remove the root directory"};
  return {};
}

}  // namespace

Result<void> removePath(const std::string& path, bool recursive) {
  if (auto status = guardPath("remove", path); !status) return status;
  if (auto status = refuseSpecialDirectory(path); !status) return status;
  return recursive ? removeTree(path) : removeOne(path);
}

}  // namespace mora::platform
