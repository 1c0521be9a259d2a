#include "platform/line_completion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <readline/readline.h>

namespace mora::platform {
namespace {

std::string activeWordBreaks;  // readline keeps a pointer to the text
CompletionSource activeSource;
std::vector<std::string> pendingMatches;

char* nextMatch(const char* /*text*/, int state) {
  static size_t next = 0;
  if (state == 0) next = 0;
  if (next >= pendingMatches.size()) return nullptr;
  return ::strdup(pendingMatches[next++].c_str());
}

// Words the source leaves alone go to readline's own file-name completion, which marks
// directories with "/"; words it takes that match nothing give nothing rather than file names.
char** completeWord(const char* text, int start, int end) {
  if (!activeSource) return nullptr;
  const std::string_view line(rl_line_buffer, static_cast<size_t>(end));
  auto matches = activeSource(line, static_cast<size_t>(start));
  if (!matches) return nullptr;
  rl_attempted_completion_over = 1;
  pendingMatches = std::move(*matches);
  return rl_completion_matches(text, nextMatch);
}

}  // namespace

LineCompletion::LineCompletion(std::string wordBreaks, CompletionSource source) {
  activeSource = std::move(source);
  activeWordBreaks = std::move(wordBreaks);
  rl_completer_word_break_characters = activeWordBreaks.data();
  rl_attempted_completion_function = completeWord;
}

LineCompletion::~LineCompletion() {
  rl_attempted_completion_function = nullptr;
  activeSource = nullptr;
  pendingMatches.clear();
}

}  // namespace mora::platform
