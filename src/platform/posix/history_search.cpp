#include "platform/history_search.h"

#include <fmt/format.h>

#include <cstdio>
// Without these readline declares rl_message with no parameters, which C++ takes literally.
#define USE_VARARGS
#define PREFER_STDARG
#include <readline/history.h>
#include <readline/readline.h>


namespace mora::platform {
namespace {

constexpr int ctrl(char c) { return c & 0x1f; }
constexpr int kDelete = 127;

// The entries as shown, with the edits made to the entry being edited stored in that entry
// first, as moving away from it would.
std::vector<std::string> entriesWithEditsKept() {
  rl_maybe_replace_line();
  std::vector<std::string> entries;
  if (HIST_ENTRY** list = history_list()) {
    for (; *list; ++list) entries.emplace_back((*list)->line);
  }
  return entries;
}

// Bytes of a UTF-8 sequence that follow the given first byte.
int continuationBytes(int first) {
  if (first >= 0xF0) return 3;
  if (first >= 0xE0) return 2;
  if (first >= 0xC0) return 1;
  return 0;
}

// Ctrl+R with no search text yet searches for the text of the previous search again.
std::string previousQuery;

// Readline keeps an undo list for every history entry that was edited, and may share one list
// between the line being edited, that entry and the line saved when history browsing began.
// So the search never frees an undo list itself: it shows lines without touching the undo
// list, and moves to the accepted entry through readline's own history motion, which hands
// the lists over as readline's own search does.
class IncrementalSearch {
 public:
  explicit IncrementalSearch(int step)
      : step_(step),
        entries_(entriesWithEditsKept()),
        originalLine_(rl_line_buffer, static_cast<size_t>(rl_end)),
        originalPoint_(rl_point),
        origin_(static_cast<long>(entries_.size())),
        position_(origin_) {}

  int run() {
    show();
    for (;;) {
      const int key = rl_read_key();
      if (key == EOF || key == ctrl('G') || key == ctrl('C')) return finish(false);
      if (key == '\r' || key == '\n') {
        finish(true);
        return rl_newline(1, key);
      }
      if (key == ctrl('R') || key == ctrl('S')) {
        repeat(key == ctrl('R') ? -1 : 1);
      } else if (key == kDelete || key == ctrl('H')) {
        shortenQuery();
      } else if (key >= ' ') {
        extendQuery(key);
      } else {
        finish(true);
        return rl_execute_next(key);
      }
      show();
    }
  }

 private:
  bool showingMatch() const { return position_ < origin_; }

  void show() {
    const std::string label = fmt::format("({}{})`{}': ", failed_ ? "failed " : "",
                                          step_ < 0 ? "reverse-i-search" : "i-search", query_);
    const std::string& line = showingMatch() ? entries_[position_] : originalLine_;
    rl_replace_line(line.c_str(), 0);
    rl_point = showingMatch() ? static_cast<int>(offset_) : originalPoint_;
    rl_message("%s", label.c_str());
  }

  // Looks for the search text from `start` on; a failed search keeps showing the last match.
  void searchFrom(long start) {
    if (query_.empty()) {
      position_ = origin_;
      failed_ = false;
      return;
    }
    const auto match = findIgnoringCase(entries_, query_, start, step_);
    failed_ = !match;
    if (!match) return;
    position_ = static_cast<long>(match->index);
    offset_ = match->offset;
  }

  void repeat(int step) {
    step_ = step;
    if (query_.empty()) query_ = previousQuery;
    searchFrom(position_ + step_);
  }

  void extendQuery(int firstByte) {
    query_.push_back(static_cast<char>(firstByte));
    for (int n = continuationBytes(firstByte); n > 0; --n) {
      const int key = rl_read_key();
      if (key == EOF) break;
      query_.push_back(static_cast<char>(key));
    }
    // The entry shown may still match the longer text, so it is looked at first.
    searchFrom(std::min(position_, origin_ - 1));
  }

  void shortenQuery() {
    if (query_.empty()) return;
    size_t cut = query_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(query_[cut]) & 0xC0) == 0x80) --cut;
    query_.resize(cut);
    searchFrom(step_ < 0 ? origin_ - 1 : 0);
  }

  int finish(bool keepMatch) {
    rl_replace_line(originalLine_.c_str(), 0);
    rl_point = originalPoint_;
    if (keepMatch && showingMatch()) moveToMatch();
    if (!query_.empty()) previousQuery = query_;
    rl_clear_message();
    return 0;
  }

  // The original line is back in place: history motion saves it (and its undo list) before
  // fetching the entry.
  void moveToMatch() {
    const long distance = where_history() - position_;
    if (distance > 0) rl_get_previous_history(static_cast<int>(distance), 0);
    if (distance < 0) rl_get_next_history(static_cast<int>(-distance), 0);
    rl_point = static_cast<int>(offset_);
  }

  int step_;
  std::vector<std::string> entries_;
  std::string originalLine_;
  int originalPoint_;
  long origin_;    // where the search began: just past the newest entry
  long position_;  // the entry shown, origin_ while none
  size_t offset_ = 0;
  std::string query_;
  bool failed_ = false;
};

}  // namespace

int searchHistoryBackward(int /*count*/, int /*key*/) { return IncrementalSearch(-1).run(); }

int searchHistoryForward(int /*count*/, int /*key*/) { return IncrementalSearch(1).run(); }

}  // namespace mora::platform
