#include "platform/fd_io.h"

#include <cerrno>

#include <unistd.h>

namespace mora::platform {

namespace {
constexpr size_t kReadChunk = 64 * 1024;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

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

long readChunk(int fd, std::string& out, size_t chunk) {
  size_t old = out.size();
  out.resize(old + chunk);
  ssize_t n;
  do {
    n = ::read(fd, out.data() + old, chunk);
  } while (n < 0 && errno == EINTR);
  int err = errno;
  out.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
  return n < 0 ? -err : n;
}

int readAll(int fd, std::string& out) {
  for (;;) {
    // Room reserved by the caller is filled first, so a buffer sized for the whole input is not
    // reallocated (and copied) by the last read, the one that finds the end.
    const size_t room = out.capacity() - out.size();
    long n = readChunk(fd, out, room > 0 ? room : kReadChunk);
    if (n == 0) return 0;
    if (n < 0) return static_cast<int>(-n);
  }
}

int standardInput() { return STDIN_FILENO; }

int writeStandardOutput(std::string_view data) { return writeAll(STDOUT_FILENO, data); }

int writeStandardError(std::string_view data) { return writeAll(STDERR_FILENO, data); }

long readStandardInputChunk(std::string& out, size_t chunk) {
  return readChunk(STDIN_FILENO, out, chunk);
}

}  // namespace mora::platform
