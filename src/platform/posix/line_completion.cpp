#include "platform/line_completion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <readline/readline.h>

#include "platform/posix/editor_state.h"

namespace mora::platform {
namespace {

posix::EditorState& editor = posix::editorState;

char* nextMatch(const char* /*text*/, int state) {
  if (state == 0) editor.nextMatch = 0;
  if (editor.nextMatch >= editor.pendingMatches.size()) return nullptr;
  return ::strdup(editor.pendingMatches[editor.nextMatch++].c_str());
}

// Words the source leaves alone go to readline's own file-name completion, which marks
// directories with "/"; words it takes that match nothing give nothing rather than file names.
char** completeWord(const char* text, int start, int end) {
  if (!editor.completionSource) return nullptr;
  const std::string_view line(rl_line_buffer, static_cast<size_t>(end));
  auto matches = editor.completionSource(line, static_cast<size_t>(start));
  if (!matches) return nullptr;
  rl_attempted_completion_over = 1;
  editor.pendingMatches = std::move(*matches);
  return rl_completion_matches(text, nextMatch);
}

}  // namespace

LineCompletion::LineCompletion(std::string wordBreaks, CompletionSource source) {
  editor.completionSource = std::move(source);
  editor.wordBreaks = std::move(wordBreaks);
  rl_completer_word_break_characters = editor.wordBreaks.data();
  rl_attempted_completion_function = completeWord;
}

LineCompletion::~LineCompletion() {
  rl_attempted_completion_function = nullptr;
  editor.completionSource = nullptr;
  editor.pendingMatches.clear();
}

}  // namespace mora::platform
