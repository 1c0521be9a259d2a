// The state of one incremental history search that ignores letter case (Ctrl+R backward,
// Ctrl+S forward), kept alike by the line editors of both hosts: typing extends the search
// text and looks again from the entry shown, the same key again finds the next match in its
// direction, Backspace shortens the text and looks again from the newest (oldest) end. A
// search that finds nothing keeps showing its last match.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/history_search.h"

namespace mora::platform {

class HistorySearchState {
 public:
  // `entries` oldest first; they must outlive the search. `previousQuery` is what the same
  // key again looks for when nothing has been typed yet.
  HistorySearchState(const std::vector<std::string>& entries, int step, std::string previousQuery)
      : entries_(entries),
        step_(step),
        previousQuery_(std::move(previousQuery)),
        origin_(static_cast<long>(entries.size())),
        position_(origin_) {}

  void repeat(int step);
  void extend(std::string_view text);  // UTF-8
  void shorten();

  const std::string& query() const { return query_; }
  // The entry shown and where the search text begins in it; none while nothing is found.
  std::optional<HistoryMatch> match() const;
  // What stands in the prompt's place: "(reverse-i-search)`text': ", "(failed i-search)`x': ".
  std::string label() const;

 private:
  void searchFrom(long start);

  const std::vector<std::string>& entries_;
  int step_;
  std::string previousQuery_;
  long origin_;    // just past the newest entry, where the search began
  long position_;  // the entry shown, origin_ while none
  size_t offset_ = 0;
  std::string query_;
  bool failed_ = false;
};

}  // namespace mora::platform
