#include "platform/fd_io.h"

#include <io.h>

#include <cerrno>
#include <climits>

// Placeholder until the Windows console layer is written: C runtime descriptors, errno codes.
namespace mora::platform {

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
  int rc = ::_close(fd_);
  fd_ = -1;
  return rc == 0 ? 0 : errno;
}

int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const unsigned part = data.size() > INT_MAX ? INT_MAX : static_cast<unsigned>(data.size());
    const int n = ::_write(fd, data.data(), part);
    if (n < 0) return errno;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

long readChunk(int fd, std::string& out, size_t chunk) {
  const size_t old = out.size();
  out.resize(old + chunk);
  const unsigned part = chunk > INT_MAX ? INT_MAX : static_cast<unsigned>(chunk);
  const int n = ::_read(fd, out.data() + old, part);
  out.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
  return n < 0 ? -errno : n;
}

int readAll(int fd, std::string& out) {
  for (;;) {
    const long n = readChunk(fd, out, 64 * 1024);
    if (n <= 0) return static_cast<int>(-n);
  }
}

int standardInput() { return 0; }

int writeStandardOutput(std::string_view data) { return writeAll(1, data); }

int writeStandardError(std::string_view data) { return writeAll(2, data); }

long readStandardInputChunk(std::string& out, size_t chunk) { return readChunk(0, out, chunk); }

}  // namespace mora::platform
