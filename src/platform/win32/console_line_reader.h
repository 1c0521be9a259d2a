// Reads one line at a console with the line editor: keys from the console's input, the line
// drawn on its screen buffer, until a key ends the read. Used inside the Windows layer only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/rules/line_session.h"

namespace mora::platform::win32 {

struct ConsoleLine {
  ReadEnd end;
  std::string text;  // the line, or what was typed before the interrupt
};

struct ConsoleLineRequest {
  HANDLE input;
  HANDLE output;
  std::string prompt;
  std::vector<std::string> history;  // oldest first
  CompletionLookup lookup;
  std::function<bool()> closed;          // asked after every key: a closed editor ends the read
  std::function<void()> interruptTaken;  // told of every Ctrl+C key taken, whatever it did
};

// The cursor is left after the line; a line read goes on to the next row.
ConsoleLine readConsoleLine(ConsoleLineRequest request, EditorMemory& memory);

}  // namespace mora::platform::win32
