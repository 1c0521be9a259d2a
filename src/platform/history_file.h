// The interactive history file: one entry per line, shared by every shell the user runs at
// once. Each entry is appended with one write under an exclusive lock, so concurrent shells
// never interleave partial lines and a shell killed mid-session keeps every line read so far.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

class HistoryFile {
 public:
  // `limit` is the number of entries worth keeping; the file is cut back to that many once it
  // holds twice as many.
  HistoryFile(std::string path, size_t limit) : path_(std::move(path)), limit_(limit) {}

  // Creates the file (readable by its owner only: history can hold secrets) when missing and
  // returns its last `limit` entries, oldest first. A file that can be read but not written
  // gives its entries, and leaves the reason in writable().
  Result<std::vector<std::string>> load();

  // Adds one entry at the end of the file; nothing once the file is known to be read-only.
  Result<void> append(std::string_view entry);

  const Result<void>& writable() const { return writable_; }

 private:
  Result<void> trimLocked(int fd);

  std::string path_;
  size_t limit_;
  size_t knownEntries_ = 0;  // entries in the file as far as this shell knows
  Result<void> writable_;
};

}  // namespace mora::platform
