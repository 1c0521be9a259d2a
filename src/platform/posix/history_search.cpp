#include "platform/history_search.h"

#include <cstdio>
// Without these readline declares rl_message with no parameters, which C++ takes literally.
#define USE_VARARGS
#define PREFER_STDARG
#include <readline/history.h>
#include <readline/readline.h>

#include "platform/history_search_state.h"
#include "platform/posix/editor_state.h"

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

// Readline keeps an undo list for every history entry that was edited, and may share one list
// between the line being edited, that entry and the line saved when history browsing began.
// So the search never frees an undo list itself: it shows lines without touching the undo
// list, and moves to the accepted entry through readline's own history motion, which hands
// the lists over as readline's own search does.
class IncrementalSearch {
 public:
  explicit IncrementalSearch(int step)
      : entries_(entriesWithEditsKept()),
        originalLine_(rl_line_buffer, static_cast<size_t>(rl_end)),
        originalPoint_(rl_point),
        state_(entries_, step, posix::editorState.previousQuery) {}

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
        state_.repeat(key == ctrl('R') ? -1 : 1);
      } else if (key == kDelete || key == ctrl('H')) {
        state_.shorten();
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
  void show() {
    const auto match = state_.match();
    const std::string& line = match ? entries_[match->index] : originalLine_;
    rl_replace_line(line.c_str(), 0);
    rl_point = match ? static_cast<int>(match->offset) : originalPoint_;
    rl_message("%s", state_.label().c_str());
  }

  void extendQuery(int firstByte) {
    std::string character(1, static_cast<char>(firstByte));
    for (int n = continuationBytes(firstByte); n > 0; --n) {
      const int key = rl_read_key();
      if (key == EOF) break;
      character.push_back(static_cast<char>(key));
    }
    state_.extend(character);
  }

  int finish(bool keepMatch) {
    rl_replace_line(originalLine_.c_str(), 0);
    rl_point = originalPoint_;
    const auto match = state_.match();
    if (keepMatch && match) moveToMatch(*match);
    if (!state_.query().empty()) posix::editorState.previousQuery = state_.query();
    rl_clear_message();
    return 0;
  }

  // The original line is back in place: history motion saves it (and its undo list) before
  // fetching the entry.
  void moveToMatch(const HistoryMatch& match) {
    const long distance = where_history() - static_cast<long>(match.index);
    if (distance > 0) rl_get_previous_history(static_cast<int>(distance), 0);
    if (distance < 0) rl_get_next_history(static_cast<int>(-distance), 0);
    rl_point = static_cast<int>(match.offset);
  }

  std::vector<std::string> entries_;
  std::string originalLine_;
  int originalPoint_;
  HistorySearchState state_;  // searches entries_, so comes after it
};

}  // namespace

int searchHistoryBackward(int /*count*/, int /*key*/) { return IncrementalSearch(-1).run(); }

int searchHistoryForward(int /*count*/, int /*key*/) { return IncrementalSearch(1).run(); }

}  // namespace mora::platform
