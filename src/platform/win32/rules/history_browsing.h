// Moving through the history while one line is read: Up shows the entry before the one shown,
// Down the one after, and past the newest entry is the line being typed. An entry edited and
// left keeps its edits until the line is accepted or given up; the history itself never
// changes while the line is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mora::platform::win32 {

class HistoryBrowsing {
 public:
  // `entries` oldest first, as UTF-8.
  explicit HistoryBrowsing(std::vector<std::string> entries)
      : entries_(std::move(entries)), position_(entries_.size()) {}

  // The entries with the edits kept so far, the line being typed not among them.
  const std::vector<std::string>& entries() const { return entries_; }
  // The entry shown, entries().size() for the line being typed.
  size_t position() const { return position_; }

  // Keeps `shown` (the text now shown) as the edited text of the current position and gives
  // the text at the new one; none at either end.
  std::optional<std::string> older(std::string shown);
  std::optional<std::string> newer(std::string shown);
  std::optional<std::string> moveTo(size_t position, std::string shown);

 private:
  std::string& at(size_t position) {
    return position < entries_.size() ? entries_[position] : typed_;
  }

  std::vector<std::string> entries_;
  std::string typed_;
  size_t position_;
};

}  // namespace mora::platform::win32
