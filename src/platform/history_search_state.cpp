#include "platform/history_search_state.h"

#include <algorithm>

namespace mora::platform {

void HistorySearchState::searchFrom(long start) {
  if (query_.empty()) {
    position_ = origin_;
    failed_ = false;
    return;
  }
  const auto found = findIgnoringCase(entries_, query_, start, step_);
  failed_ = !found;
  if (!found) return;
  position_ = static_cast<long>(found->index);
  offset_ = found->offset;
}

void HistorySearchState::repeat(int step) {
  step_ = step;
  if (query_.empty()) query_ = previousQuery_;
  searchFrom(position_ + step_);
}

// The entry shown may still match the longer text, so it is looked at first.
void HistorySearchState::extend(std::string_view text) {
  query_.append(text);
  searchFrom(std::min(position_, origin_ - 1));
}

void HistorySearchState::shorten() {
  if (query_.empty()) return;
  size_t cut = query_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(query_[cut]) & 0xC0) == 0x80) --cut;
  query_.resize(cut);
  searchFrom(step_ < 0 ? origin_ - 1 : 0);
}

std::optional<HistoryMatch> HistorySearchState::match() const {
  if (position_ >= origin_) return std::nullopt;
  return HistoryMatch{static_cast<size_t>(position_), offset_};
}

std::string HistorySearchState::label() const {
  return std::string("(") + (failed_ ? "failed " : "") +
         (step_ < 0 ? "reverse-i-search" : "i-search") + ")`" + query_ + "': ";
}

}  // namespace mora::platform
