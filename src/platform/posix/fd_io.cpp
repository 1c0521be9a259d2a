#include "platform/fd_io.h"

#include <cerrno>

#include <unistd.h>

namespace mora::platform {

IoStatus UniqueFd::reset() {
  if (fd_ < 0) return {};
  // Linux releases the descriptor even when close fails, so it is never retried.
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc == 0 || errno == EINTR) return {};
  return IoError{errno};
}

IoStatus writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoError{errno};
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// Retried when a signal interrupts it.
Result<size_t, IoError> readSome(int fd, char* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return IoError{errno};
  return static_cast<size_t>(n);
}

int standardInput() { return STDIN_FILENO; }

IoStatus writeStandardOutput(std::string_view data) { return writeAll(STDOUT_FILENO, data); }

IoStatus writeStandardError(std::string_view data) { return writeAll(STDERR_FILENO, data); }

}  // namespace mora::platform
