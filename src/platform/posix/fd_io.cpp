#include "platform/fd_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

namespace {

// One read into `buffer`, retried when a signal interrupts it: the number of bytes read (0 at end
// of input) or -errno.
long readSome(int fd, char* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

}  // namespace

long readChunk(int fd, std::string& out, size_t chunk) {
  size_t old = out.size();
  out.resize(old + chunk);
  const long n = readSome(fd, out.data() + old, chunk);
  out.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
  return n;
}

int readAll(int fd, std::string& out) {
  // The string is opened up to its capacity once and read into from `filled` on, so each byte
  // of room is cleared once however little each read brings (a pipe gives at most its own
  // size). Room reserved by the caller is used first; when it is full, a probe into a small
  // buffer tells the end of input from more to come, so a buffer sized for the whole input is
  // not grown (and copied) just to find its end.
  size_t filled = out.size();
  out.resize(out.capacity());
  for (;;) {
    char probe[4096];
    const bool full = filled == out.size();
    const long n = full ? readSome(fd, probe, sizeof probe)
                        : readSome(fd, out.data() + filled, out.size() - filled);
    if (n <= 0) {
      out.resize(filled);
      return static_cast<int>(-n);
    }
    if (full) {
      out.resize(std::max(2 * filled, filled + kReadChunk));
      std::memcpy(out.data() + filled, probe, static_cast<size_t>(n));
    }
    filled += static_cast<size_t>(n);
  }
}

int standardInput() { return STDIN_FILENO; }

int writeStandardOutput(std::string_view data) { return writeAll(STDOUT_FILENO, data); }

int writeStandardError(std::string_view data) { return writeAll(STDERR_FILENO, data); }

long readStandardInputChunk(std::string& out, size_t chunk) {
  return readChunk(STDIN_FILENO, out, chunk);
}

}  // namespace mora::platform
