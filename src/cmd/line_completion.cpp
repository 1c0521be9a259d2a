#include "cmd/line_completion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <readline/readline.h>

namespace mora {
namespace {

// The characters that end a word: blanks, quotes and the language's punctuation. "$" and ":"
// stay inside, so "$env:PA" is one word.
char wordBreaks[] = " \t\n\"'|;{}()[]=,<>&";

Completer* activeCompleter = nullptr;
std::vector<std::string> pendingMatches;

char* nextMatch(const char* /*text*/, int state) {
  static size_t next = 0;
  if (state == 0) next = 0;
  if (next >= pendingMatches.size()) return nullptr;
  return ::strdup(pendingMatches[next++].c_str());
}

// File names are left to readline's own completion, which marks directories with "/";
// commands and variables that match nothing give nothing rather than file names.
char** completeWord(const char* text, int start, int end) {
  const std::string_view line(rl_line_buffer, static_cast<size_t>(end));
  const WordKind kind = classifyWord(line, static_cast<size_t>(start));
  if (kind == WordKind::FileName || !activeCompleter) return nullptr;
  rl_attempted_completion_over = 1;
  pendingMatches = activeCompleter->candidates(kind, text);
  return rl_completion_matches(text, nextMatch);
}

}  // namespace

LineCompletion::LineCompletion(Completer& completer) {
  activeCompleter = &completer;
  rl_completer_word_break_characters = wordBreaks;
  rl_attempted_completion_function = completeWord;
}

LineCompletion::~LineCompletion() {
  rl_attempted_completion_function = nullptr;
  activeCompleter = nullptr;
  pendingMatches.clear();
}

}  // namespace mora
