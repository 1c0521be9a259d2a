// What the POSIX line editor keeps between calls: the editor itself (line_editor.cpp), its
// completion adapter (line_completion.cpp) and its history search (history_search.cpp).
// Readline is one per process and calls back through plain function pointers, and signal
// handlers see only globals, so this is one object for the whole process, made before main and
// destroyed after the exit handlers that restore the terminal have run. Opening an editor sets
// up its signal pipe and signal watch, closing it puts them back; a completion adapter fills
// the completion part while it lives. The terminal as the shell found it and the previous
// search text outlast an editor on purpose.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/line_completion.h"

namespace mora::platform::posix {

struct EditorState {
  // Written by signal handlers, hence atomic.
  std::atomic<bool> closed{false};
  std::atomic<bool> readingLine{false};
  int signalPipe[2] = {-1, -1};  // handlers write the signal number; the key reader wakes up
  struct {
    bool happened = false;
    std::string text;
  } pendingInterrupt;  // a Ctrl+C key while reading, with the text typed before it
  std::optional<termios> terminalAtStart;
  bool watchingHangUp = false;

  // Completion: readline keeps a pointer to the word breaks' text, and asks for the matches
  // one at a time.
  std::string wordBreaks;
  CompletionSource completionSource;
  std::vector<std::string> pendingMatches;
  size_t nextMatch = 0;

  // Ctrl+R with no search text yet searches for the text of the previous search again.
  std::string previousQuery;
};

extern EditorState editorState;

}  // namespace mora::platform::posix
