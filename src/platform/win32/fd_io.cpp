#include "platform/fd_io.h"

#include <windows.h>

#include <io.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>

#include "platform/win32/console_io.h"
#include "platform/win32/file_io.h"

namespace mora::platform {
namespace {

// ReadFile counts in 32 bits.
constexpr size_t kMaxTransfer = size_t{1} << 30;

// A standard stream that shows text on a console when it is one, and passes bytes otherwise.
// Whether it is a console is asked once: the standard handles stay for the process's life.
class StandardStream {
 public:
  explicit StandardStream(int fd) : fd_(fd) {
    const HANDLE handle = win32::handleOf(fd);
    if (win32::isConsole(handle)) console_.emplace(handle);
  }
  IoStatus write(std::string_view data) {
    return console_ ? console_->write(data) : writeAll(fd_, data);
  }

 private:
  int fd_;
  std::optional<win32::ConsoleWriter> console_;
};

}  // namespace

// The C runtime closes the handle with the descriptor and keeps the system's code in _doserrno;
// a descriptor it does not know has none.
IoStatus UniqueFd::reset() {
  if (fd_ < 0) return {};
  _doserrno = 0;
  const int rc = ::_close(fd_);
  fd_ = -1;
  if (rc == 0) return {};
  return IoError{_doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_INVALID_HANDLE};
}

IoStatus writeAll(int fd, std::string_view data) {
  const HANDLE handle = win32::handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return IoError{ERROR_INVALID_HANDLE};
  if (const DWORD err = win32::writeAll(handle, data)) return IoError{static_cast<int>(err)};
  return {};
}

Result<size_t, IoError> readSome(int fd, char* buffer, size_t size) {
  const HANDLE handle = win32::handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return IoError{ERROR_INVALID_HANDLE};
  if (win32::isConsole(handle)) return win32::readConsole(handle, buffer, size);
  DWORD n = 0;
  if (::ReadFile(handle, buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &n, nullptr)) {
    return size_t{n};
  }
  const DWORD err = ::GetLastError();
  // A pipe whose writer has gone has given all it will.
  if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return size_t{0};
  return IoError{static_cast<int>(err)};
}

int standardInput() { return 0; }

IoStatus writeStandardOutput(std::string_view data) {
  static StandardStream stream(1);
  return stream.write(data);
}

IoStatus writeStandardError(std::string_view data) {
  static StandardStream stream(2);
  return stream.write(data);
}

}  // namespace mora::platform
