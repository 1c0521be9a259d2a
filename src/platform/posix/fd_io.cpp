#include "platform/fd_io.h"

#include <cerrno>

#include <unistd.h>

namespace mora::platform {

int UniqueFd::reset() {
  if (fd_ < 0) return 0;
  // Linux releases the descriptor even when close fails, so it is never retried.
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 || errno == EINTR ? 0 : errno;
}

int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Retried when a signal interrupts it.
long readSome(int fd, char* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

int standardInput() { return STDIN_FILENO; }

int writeStandardOutput(std::string_view data) { return writeAll(STDOUT_FILENO, data); }

int writeStandardError(std::string_view data) { return writeAll(STDERR_FILENO, data); }

}  // namespace mora::platform
