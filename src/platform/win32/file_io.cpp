#include "platform/win32/file_io.h"

#include <algorithm>

#include "platform/win32/long_path.h"

namespace mora::platform::win32 {

namespace {

constexpr size_t kLargestTransfer = 1u << 30;  // well within a DWORD
constexpr size_t kReadChunk = 1u << 20;

}  // namespace

DWORD fileTypeOf(HANDLE handle) { return ::GetFileType(handle) & ~FILE_TYPE_REMOTE; }

bool isDiskFile(HANDLE handle) { return fileTypeOf(handle) == FILE_TYPE_DISK; }

Result<UniqueHandle> openForWriting(const std::string& path, unsigned perm, bool append) {
  const std::wstring wide = systemPath(path);
  // No one may write a read-only file on Windows; file systems that the system reaches through
  // another host's rules (wine's, for a privileged user) may let it happen, so ask first.
  const DWORD existing = ::GetFileAttributesW(wide.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) &&
      !(existing & FILE_ATTRIBUTE_DIRECTORY))
    return systemError("open", path, ERROR_ACCESS_DENIED);
  // Append access alone makes every write go to the end, as O_APPEND does.
  const DWORD access =
      (append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE) | FILE_READ_ATTRIBUTES;
  const DWORD attributes = perm & 0200 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  UniqueHandle file(
      ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_ALWAYS, attributes, nullptr));
  if (!file.valid()) return systemError("open", path, ::GetLastError());
  return file;
}

DWORD truncateFile(HANDLE handle) {
  if (!isDiskFile(handle)) return 0;
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle))
    return ::GetLastError();
  return 0;
}

DWORD readChunk(HANDLE handle, std::string& out, size_t chunk, size_t& got) {
  const size_t old = out.size();
  chunk = std::min(chunk, kLargestTransfer);
  out.resize(old + chunk);
  DWORD n = 0;
  const BOOL ok = ::ReadFile(handle, out.data() + old, static_cast<DWORD>(chunk), &n, nullptr);
  const DWORD err = ok ? 0 : ::GetLastError();
  out.resize(old + n);
  got = n;
  // A pipe whose writer has gone is at its end.
  return err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF ? 0 : err;
}

DWORD readAll(HANDLE handle, std::string& out) {
  for (;;) {
    // Into the room already reserved when there is some, so a known size needs no new room.
    const size_t room = out.capacity() - out.size();
    size_t got = 0;
    if (DWORD err = readChunk(handle, out, room > 0 ? room : kReadChunk, got)) return err;
    if (got == 0) return 0;
  }
}

DWORD writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD part = static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer));
    DWORD n = 0;
    if (!::WriteFile(handle, bytes.data(), part, &n, nullptr)) return ::GetLastError();
    // Only a pipe set not to wait takes nothing; waiting for it to drain would spin.
    if (n == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(n);
  }
  return 0;
}

}  // namespace mora::platform::win32
