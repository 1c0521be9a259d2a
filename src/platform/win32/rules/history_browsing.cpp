#include "platform/win32/rules/history_browsing.h"

namespace mora::platform::win32 {

std::optional<std::string> HistoryBrowsing::older(std::string shown) {
  if (position_ == 0) return std::nullopt;
  return moveTo(position_ - 1, std::move(shown));
}

std::optional<std::string> HistoryBrowsing::newer(std::string shown) {
  if (position_ >= entries_.size()) return std::nullopt;
  return moveTo(position_ + 1, std::move(shown));
}

std::optional<std::string> HistoryBrowsing::moveTo(size_t position, std::string shown) {
  if (position > entries_.size()) return std::nullopt;
  at(position_) = std::move(shown);
  position_ = position;
  return at(position_);
}

}  // namespace mora::platform::win32
