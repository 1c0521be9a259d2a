#include "platform/fd_io.h"

#include <algorithm>
#include <cstring>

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

Result<size_t, IoError> readChunk(int fd, std::string& out, size_t chunk) {
  size_t old = out.size();
  out.resize(old + chunk);
  auto n = readSome(fd, out.data() + old, chunk);
  out.resize(old + (n ? n.value() : 0));
  return n;
}

IoStatus readAll(int fd, std::string& out) {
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
    const auto n = full ? readSome(fd, probe, sizeof probe)
                        : readSome(fd, out.data() + filled, out.size() - filled);
    if (!n || n.value() == 0) {
      out.resize(filled);
      if (!n) return n.error();
      return {};
    }
    if (full) {
      out.resize(std::max(2 * filled, filled + kReadChunk));
      std::memcpy(out.data() + filled, probe, n.value());
    }
    filled += n.value();
  }
}

Result<size_t, IoError> readStandardInputChunk(std::string& out, size_t chunk) {
  return readChunk(standardInput(), out, chunk);
}

}  // namespace mora::platform
