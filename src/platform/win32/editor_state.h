// What the Windows line editor keeps between calls: the editor itself (line_editor.cpp) and
// its completion adapter (line_completion.cpp). The console's control handler runs on a thread
// of its own and sees only globals, and the console is one per process, so this is one object
// for the whole process, made before main and destroyed after the exit handlers that restore
// the console have run. Opening an editor loads the recalled history and sets up the console
// watch, closing it puts the watch back; a completion adapter sets the completion part while
// it lives. The console's mode as the shell found it outlasts an editor on purpose.
#pragma once

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_completion.h"
#include "platform/win32/rules/line_session.h"

namespace mora::platform::win32 {

// What breaks words before a completion source is set: readline's own default.
inline constexpr std::string_view kDefaultWordBreaks = " \t\n\"\\'`@$><=;|&{(";

struct EditorState {
  // What the control handler reads and writes, under the lock.
  struct Shared {
    std::mutex lock;
    bool closed = false;
    bool reading = false;      // a line is being read
    bool interrupted = false;  // a Ctrl+C event came while it was
    bool woken = false;        // and the read was told to end
    HANDLE console = nullptr;  // the console it reads, if it reads one
    HANDLE reader = nullptr;   // else the thread that reads a pipe or a file
  } shared;

  std::optional<DWORD> inputModeAtStart;
  bool handlingControl = false;

  // The history as the editor recalls it, oldest first, and what lasts between reads.
  std::vector<std::string> recalled;
  EditorMemory memory;

  std::string wordBreaks{kDefaultWordBreaks};
  CompletionSource completionSource;
};

extern EditorState editorState;

}  // namespace mora::platform::win32
