#include "platform/locked_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

#include "platform/win32/console_io.h"
#include "platform/win32/file_io.h"
#include "platform/win32/private_security.h"
#include "platform/win32/wide.h"

// Every shell opens the file for reading and appending, sharing it fully, and takes an
// exclusive lock on one byte far past any end of file: the lock excludes the other shells, who
// take it too, while the text stays readable and writable through any handle (Windows locks
// are mandatory, and a lock on the text would keep even this process's other handles out).
namespace mora::platform {
namespace {

constexpr DWORD kReadAppend = GENERIC_READ | FILE_APPEND_DATA;  // writes go to the end only
constexpr DWORD kLockOffsetHigh = DWORD{1} << 30;               // 2^62
constexpr int kTempAttempts = 100;
// FileRenameInfoEx, which the SDK headers declare only for a newer Windows than the build's.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

bool deniedWriting(DWORD err) { return err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT; }

// A fresh name is made here and nowhere else: with the reparse point itself opened, an entry
// planted at the name, a symbolic link included, makes the creation fail instead of being
// followed.
HANDLE createNew(const std::wstring& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, win32::kShareAll, win32::privateFileAttributes(),
                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

HANDLE openExisting(const std::wstring& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, win32::kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The handle as a C runtime descriptor, which then owns it.
Result<UniqueFd> descriptorOf(HANDLE handle, int flags, const std::string& path) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd >= 0) return UniqueFd(fd);
  ::CloseHandle(handle);
  return systemError("open", path, ERROR_TOO_MANY_OPEN_FILES);
}

Result<LockedFile> lockedFileOf(HANDLE handle, const std::string& path, Result<void> writable) {
  auto fd = descriptorOf(handle, writable ? _O_APPEND : _O_RDONLY, path);
  if (!fd) return HostError{fd.error()};
  return LockedFile{std::move(fd.value()), std::move(writable)};
}

// The file as it may be used: for reading only when writing it is refused with `writeErr`.
Result<LockedFile> openReadOnly(const std::string& path, const std::wstring& wide, DWORD writeErr) {
  const HANDLE handle = openExisting(wide, GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE) return systemError("open", path, ::GetLastError());
  return lockedFileOf(handle, path, systemError("open", path, writeErr));
}

bool isReparsePoint(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

Result<LockedFile> openOrCreate(const std::string& path) {
  const std::wstring wide = win32::toWide(path);
  for (;;) {
    HANDLE handle = openExisting(wide, kReadAppend);
    if (handle != INVALID_HANDLE_VALUE) return lockedFileOf(handle, path, {});
    const DWORD openErr = ::GetLastError();
    if (deniedWriting(openErr)) return openReadOnly(path, wide, openErr);
    if (openErr != ERROR_FILE_NOT_FOUND) return systemError("open", path, openErr);
    handle = createNew(wide, kReadAppend);
    if (handle != INVALID_HANDLE_VALUE) return lockedFileOf(handle, path, {});
    const DWORD createErr = ::GetLastError();
    if (createErr != ERROR_FILE_EXISTS) return systemError("open", path, createErr);
    // A link that leads nowhere.
    if (isReparsePoint(wide)) return systemError("open", path, ERROR_FILE_NOT_FOUND);
    // Another process created the file meanwhile: open that one.
  }
}

// Disk files only: devices (NUL, CON), pipes and directories are refused.
Result<void> requireRegular(HANDLE handle, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return HostError{"open " + path + ": not a regular file"};
  }
  return {};
}

Result<void> lockExclusive(HANDLE handle, const std::string& path) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    return systemError("lock", path, ::GetLastError());
  }
  return {};
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Whether `path` still names the file open as `handle`; a missing path does not.
Result<bool> stillNamed(HANDLE handle, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION locked, named;
  if (!::GetFileInformationByHandle(handle, &locked)) {
    return systemError("stat", path, ::GetLastError());
  }
  const HANDLE current =
      ::CreateFileW(win32::toWide(path).c_str(), FILE_READ_ATTRIBUTES, win32::kShareAll, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (current == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return false;
    return systemError("stat", path, err);
  }
  const bool known = ::GetFileInformationByHandle(current, &named);
  const DWORD err = ::GetLastError();
  ::CloseHandle(current);
  if (!known) return systemError("stat", path, err);
  return sameFile(locked, named);
}

// A name beside `path` that nothing holds: each attempt tries another suffix, and CREATE_NEW
// leaves alone whatever another process made or planted there.
Result<UniqueFd> createTemp(const std::string& path, std::string& temp) {
  static unsigned counter = 0;
  DWORD err = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kTempAttempts && err == ERROR_FILE_EXISTS; ++attempt) {
    const unsigned long long seed =
        (::GetTickCount64() << 20) ^
        (static_cast<unsigned long long>(::GetCurrentProcessId()) << 8) ^ ++counter;
    temp = path + ".tmp" + std::to_string(seed % 1000000007);
    const HANDLE handle = createNew(win32::toWide(temp), GENERIC_WRITE | DELETE);
    if (handle != INVALID_HANDLE_VALUE) return descriptorOf(handle, 0, temp);
    err = ::GetLastError();
  }
  return systemError("open", temp, err);
}

// Windows renames over a file only while no handle is open on it, and this shell's locked
// handle is (so are those of shells waiting for the lock), unless the rename has POSIX
// semantics: then the file is replaced at once and open handles keep the old one. Returns 0 or
// the system error code.
DWORD renameOver(HANDLE from, const std::wstring& to) {
  const DWORD nameBytes = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::string buffer(sizeof(FILE_RENAME_INFO) + nameBytes, '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  info->FileNameLength = nameBytes;
  to.copy(info->FileName, to.size());
  if (::SetFileInformationByHandle(from, kRenameInfoEx, info, static_cast<DWORD>(buffer.size()))) {
    return 0;
  }
  return ::GetLastError();
}

// Windows before 10, file systems other than NTFS, and wine know no such rename.
bool renameRefused(DWORD err) {
  return err == ERROR_INVALID_PARAMETER || err == ERROR_NOT_SUPPORTED ||
         err == ERROR_INVALID_FUNCTION;
}

// Without that rename the file is rewritten where it is, under the caller's lock: the kept lines
// first, then the file cut after them. A crash midway leaves the old lines after those already
// written, the kept ones among them, so at worst one line is garbled and none is lost.
Result<void> rewriteInPlace(const std::string& path, std::string_view bytes) {
  const HANDLE handle = openExisting(win32::toWide(path), GENERIC_WRITE);
  if (handle == INVALID_HANDLE_VALUE) return systemError("open", path, ::GetLastError());
  auto fd = descriptorOf(handle, 0, path);
  if (!fd) return HostError{fd.error()};
  if (auto w = writeAll(fd.value().get(), bytes); !w) {
    return systemError("write", path, w.error().code);
  }
  if (!::SetEndOfFile(handle)) return systemError("truncate", path, ::GetLastError());
  if (!::FlushFileBuffers(handle)) return systemError("flush", path, ::GetLastError());
  if (auto c = fd.value().reset(); !c) return systemError("close", path, c.error().code);
  return {};
}

// Closes a temporary that is not renamed, deleted by its handle so that no other file of that
// name can be hit; returns `status` with a failed deletion added.
Result<void> dropTemp(UniqueFd& fd, const std::string& temp, Result<void> status) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!::SetFileInformationByHandle(win32::handleOf(fd.get()), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
    const HostError err = systemError("delete", temp, ::GetLastError());
    if (status) status = err;
    else status = HostError{status.error() + "; " + err.text};
  }
  (void)fd.reset();
  return status;
}

}  // namespace

// A process that replaces the file may do so by rename, so a lock taken on the file that was
// just replaced guards nothing: retry until the locked handle and the path name the same file.
// A file made here is private to its user (private_security.h) whatever `perm` says: the
// history's 0600 is all that is asked for.
Result<LockedFile> openLocked(const std::string& path, unsigned) {
  for (;;) {
    auto file = openOrCreate(path);
    if (!file) return file;
    const HANDLE handle = win32::handleOf(file.value().fd.get());
    if (auto status = requireRegular(handle, path); !status) return HostError{status.error()};
    if (auto status = lockExclusive(handle, path); !status) return HostError{status.error()};
    auto same = stillNamed(handle, path);
    if (!same) return HostError{same.error()};
    if (same.value()) return file;
  }
}

Result<std::string> readFromStart(int fd, const std::string& path) {
  if (!::SetFilePointerEx(win32::handleOf(fd), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
    return systemError("seek", path, ::GetLastError());
  }
  std::string text;
  if (auto r = readAll(fd, text); !r) return systemError("read", path, r.error().code);
  return text;
}

Result<void> replaceFile(const std::string& path, std::string_view bytes) {
  std::string temp;
  auto created = createTemp(path, temp);
  if (!created) return HostError{created.error()};
  UniqueFd& fd = created.value();
  const HANDLE handle = win32::handleOf(fd.get());
  if (auto w = writeAll(fd.get(), bytes); !w) {
    return dropTemp(fd, temp, systemError("write", temp, w.error().code));
  }
  if (!::FlushFileBuffers(handle)) {
    return dropTemp(fd, temp, systemError("flush", temp, ::GetLastError()));
  }
  const DWORD renameErr = renameOver(handle, win32::toWide(path));
  if (renameErr == 0) {
    if (auto c = fd.reset(); !c) return systemError("close", path, c.error().code);
    return {};
  }
  if (auto status = dropTemp(fd, temp, {}); !status) return status;
  if (renameRefused(renameErr)) return rewriteInPlace(path, bytes);
  return systemError("rename", temp, path, renameErr);
}

}  // namespace mora::platform
