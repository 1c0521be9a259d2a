// Incremental history search that ignores letter case, bound to Ctrl+R (backward) and Ctrl+S
// (forward) in the line editor, and to the keys of the editor's non-incremental search. It
// otherwise behaves like the editor's own incremental search: typing extends the search text,
// the same key again finds the next match, Enter accepts and runs the line, Ctrl+G or Ctrl+C
// gives the original line back, and any other key ends the search, keeping the match, and then
// does what that key does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mora::platform {

struct HistoryMatch {
  size_t index;   // entry position, 0 the oldest
  size_t offset;  // byte offset of the match within the entry
};

// The first entry containing `query` regardless of letter case, looking at `start`, then
// start + step, start + 2*step, ... (step is +1 or -1) while inside the entries.
std::optional<HistoryMatch> findIgnoringCase(const std::vector<std::string>& entries,
                                             std::string_view query, long start, int step);

// The editor commands behind Ctrl+R and Ctrl+S.
int searchHistoryBackward(int count, int key);
int searchHistoryForward(int count, int key);

}  // namespace mora::platform
