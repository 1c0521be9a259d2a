#include "platform/win32/console_io.h"

#include <io.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/wide.h"

namespace mora::platform::win32 {
namespace {

constexpr char kCtrlZ = 26;
// Consoles before Windows 8 refuse one write of more than about 64 KiB.
constexpr size_t kWriteUnits = 16 * 1024;
constexpr DWORD kReadUnits = 4096;

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The bytes at the end of `text` that begin a UTF-8 sequence without finishing it.
size_t unfinishedTail(std::string_view text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// One line-mode read of the console, as UTF-8: a character whose first half filled the buffer
// gets its second half from one more read. Returns 0 or the system error code.
DWORD readLinePart(HANDLE console, std::string& text) {
  wchar_t units[kReadUnits + 1];
  DWORD n = 0;
  ::SetLastError(0);
  if (!::ReadConsoleW(console, units, kReadUnits, &n, nullptr)) return ::GetLastError();
  // Ctrl+C in the console's processed mode ends the read with nothing and this code.
  if (n == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED) return ERROR_OPERATION_ABORTED;
  DWORD more = 0;
  if (n > 0 && isHighSurrogate(units[n - 1]) &&
      ::ReadConsoleW(console, units + n, 1, &more, nullptr)) {
    n += more;
  }
  text = fromWide({units, n});
  return 0;
}

}  // namespace

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

HANDLE handleOf(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

IoStatus ConsoleWriter::write(std::string_view text) {
  std::string bytes = std::move(unfinished_);
  bytes.append(text);
  const size_t tail = unfinishedTail(bytes);
  unfinished_.assign(bytes, bytes.size() - tail, tail);
  bytes.resize(bytes.size() - tail);
  const std::wstring wide = toWide(bytes);
  for (size_t at = 0; at < wide.size();) {
    auto part = static_cast<DWORD>(std::min(wide.size() - at, kWriteUnits));
    if (at + part < wide.size() && isHighSurrogate(wide[at + part - 1])) --part;
    DWORD written = 0;
    if (!::WriteConsoleW(console_, wide.data() + at, part, &written, nullptr)) {
      return IoError{static_cast<int>(::GetLastError())};
    }
    if (written == 0) return IoError{ERROR_WRITE_FAULT};
    at += written;
  }
  return {};
}

// The console hands out a line at a time; the part of one that did not fit waits here (there
// is one console per process), and a Ctrl+Z counts only where a line begins.
Result<size_t, IoError> readConsole(HANDLE console, char* buffer, size_t size) {
  static std::string unread;
  static bool atLineStart = true;
  if (unread.empty()) {
    if (DWORD err = readLinePart(console, unread)) return IoError{static_cast<int>(err)};
    if (atLineStart && !unread.empty() && unread.front() == kCtrlZ) unread.clear();
    if (unread.empty()) return size_t{0};
    atLineStart = unread.back() == '\n';
  }
  const size_t n = std::min(size, unread.size());
  std::memcpy(buffer, unread.data(), n);
  unread.erase(0, n);
  return n;
}

}  // namespace mora::platform::win32
