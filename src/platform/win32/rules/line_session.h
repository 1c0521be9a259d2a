// The reading of one line by the console line editor, as keys in and what to show out: the
// keys of rules/key_decoding.h applied to the line, the history, the history search and
// completion. The caller draws view() after the keys it has, prints takeMessage() below what
// it drew before drawing again beneath it, and clears the screen when asked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/history_search_state.h"
#include "platform/win32/rules/completion_rules.h"
#include "platform/win32/rules/history_browsing.h"
#include "platform/win32/rules/key_decoding.h"
#include "platform/win32/rules/line_buffer.h"

namespace mora::platform::win32 {

// The candidates for the word that ends the given text (the line up to the cursor).
using CompletionLookup = std::function<CompletionMatches(std::string_view lineBeforeCursor)>;

enum class ReadEnd { Line, Interrupt, EndOfInput };

struct LineView {
  std::u32string prompt;
  std::u32string text;
  size_t cursor;  // code points into text
};

// What lasts from one read to the next.
struct EditorMemory {
  std::string previousQuery;  // the text of the last search
  std::u32string killed;      // the text deleted last, for Ctrl+Y
};

class LineSession {
 public:
  // Readline's completion-query-items: from this many candidates on, a listing is asked for.
  static constexpr size_t kListingQuestionFrom = 100;

  LineSession(std::string prompt, std::vector<std::string> history, CompletionLookup lookup,
              EditorMemory& memory, size_t screenWidth);

  // The outcome once the key ends the read.
  std::optional<ReadEnd> handle(const EditKey& key);

  LineView view() const;
  // The line as read so far, in UTF-8.
  std::string text() const;
  std::optional<std::string> takeMessage() { return std::exchange(message_, std::nullopt); }
  bool takeClearScreen() { return std::exchange(clearScreen_, false); }

 private:
  std::optional<ReadEnd> edit(const EditKey& key);
  std::optional<ReadEnd> searchKey(const EditKey& key);
  void answerListingQuestion(const EditKey& key);
  void startSearch(int step);
  void finishSearch(bool keepMatch);
  void showHistory(std::optional<std::string> entry);
  void complete();
  void list(std::vector<CompletionCandidate> candidates);
  void kill(std::u32string text);

  std::u32string prompt_;
  LineBuffer buffer_;
  HistoryBrowsing history_;
  CompletionLookup lookup_;
  EditorMemory& memory_;
  size_t screenWidth_;
  std::optional<HistorySearchState> search_;
  std::optional<std::vector<CompletionCandidate>> listingAsked_;
  bool tabChangedNothing_ = false;  // the key before was a Tab that completed nothing more
  std::optional<std::string> message_;
  bool clearScreen_ = false;
};

}  // namespace mora::platform::win32
