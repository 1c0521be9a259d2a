// File-descriptor plumbing shared by the file and process code: an owning descriptor and
// whole-buffer reads and writes that survive interrupted and short transfers. Descriptors are
// the C library's (on Windows the C runtime's, over a handle).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/result.h"

namespace mora::platform {

// Why a transfer failed, as the host's own error code (errno values on POSIX, Windows system
// error codes on Windows): the caller names the operation and its file in the text.
struct IoError {
  int code;
};
using IoStatus = Result<void, IoError>;

// Owns one open descriptor and closes it when dropped; -1 means none.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  // Closes the descriptor now.
  IoStatus reset();

 private:
  int fd_ = -1;
};

// Writes every byte.
IoStatus writeAll(int fd, std::string_view data);

// One read of at most `size` bytes into `buffer`: the number of bytes read (0 at end of input,
// also when a pipe's writer has gone).
Result<size_t, IoError> readSome(int fd, char* buffer, size_t size);

// Appends one read of at most `chunk` bytes to `out`: the number of bytes read (0 at end of
// input).
Result<size_t, IoError> readChunk(int fd, std::string& out, size_t chunk);

// Appends everything up to end of input to `out`.
IoStatus readAll(int fd, std::string& out);

// The shell's standard streams, written and read unbuffered like any descriptor. Text written
// to a console shows as UTF-8.
int standardInput();
IoStatus writeStandardOutput(std::string_view data);
IoStatus writeStandardError(std::string_view data);
Result<size_t, IoError> readStandardInputChunk(std::string& out, size_t chunk);

}  // namespace mora::platform
