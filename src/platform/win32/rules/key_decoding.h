// The keys of the console line editor: what each key event of the console's input (as
// ReadConsoleInputW reports it) asks the editor to do. Ctrl+Z never arrives: the input filter
// (platform/line_editor.h) drops code point 26 first.
//
//   Enter, Ctrl+J, Ctrl+M        accept the line         Ctrl+C      interrupt
//   Ctrl+D                       end of input on an empty line, else delete forward
//   Left, Ctrl+B / Right, Ctrl+F a character             Ctrl+G      give up a search
//   Ctrl+Left, Alt+B / Ctrl+Right, Alt+F   a word
//   Home, Ctrl+A / End, Ctrl+E   the line's start / end
//   Backspace, Ctrl+H / Delete   delete a character back / forward
//   Ctrl+K / Ctrl+U              delete to the end / to the start
//   Ctrl+W                       delete the blank-separated word before the cursor
//   Alt+Backspace, Ctrl+Backspace / Alt+D, Ctrl+Delete   delete a word back / forward
//   Ctrl+Y                       put back the text deleted last
//   Up, Ctrl+P / Down, Ctrl+N    older / newer history entry
//   Ctrl+R, Alt+P / Ctrl+S, Alt+N   search the history backward / forward, ignoring case
//   Tab                          complete                Ctrl+L      clear the screen
#pragma once

#include <cstdint>
#include <optional>

namespace mora::platform::win32 {

// The documented values of the Windows constants read here.
constexpr uint32_t kRightAltPressed = 0x1;    // RIGHT_ALT_PRESSED
constexpr uint32_t kLeftAltPressed = 0x2;     // LEFT_ALT_PRESSED
constexpr uint32_t kRightCtrlPressed = 0x4;   // RIGHT_CTRL_PRESSED
constexpr uint32_t kLeftCtrlPressed = 0x8;    // LEFT_CTRL_PRESSED
constexpr uint16_t kVirtualKeyBack = 0x08;    // VK_BACK
constexpr uint16_t kVirtualKeyMenu = 0x12;    // VK_MENU, the Alt key
constexpr uint16_t kVirtualKeyEnd = 0x23;     // VK_END
constexpr uint16_t kVirtualKeyHome = 0x24;    // VK_HOME
constexpr uint16_t kVirtualKeyLeft = 0x25;    // VK_LEFT
constexpr uint16_t kVirtualKeyUp = 0x26;      // VK_UP
constexpr uint16_t kVirtualKeyRight = 0x27;   // VK_RIGHT
constexpr uint16_t kVirtualKeyDown = 0x28;    // VK_DOWN
constexpr uint16_t kVirtualKeyDelete = 0x2E;  // VK_DELETE

// One KEY_EVENT_RECORD.
struct ConsoleKey {
  bool down;
  uint16_t virtualKey;
  char16_t unit;  // the UTF-16 code unit typed, 0 for none
  uint32_t modifiers;
};

// clang-format off
enum class EditCommand {
  Insert, Accept, Interrupt, EndOrDeleteForward, Abort,
  BackwardChar, ForwardChar, BackwardWord, ForwardWord, StartOfLine, EndOfLine,
  DeleteBackward, DeleteForward, KillToEnd, KillToStart, KillBlankWordBackward,
  KillWordBackward, KillWordForward, Yank,
  PreviousHistory, NextHistory, SearchBackward, SearchForward, Complete, ClearScreen,
};
// clang-format on

struct EditKey {
  EditCommand command;
  char32_t character = 0;  // what Insert inserts; for the others the key's own code point
  bool operator==(const EditKey&) const = default;
};

// A character outside the Basic Multilingual Plane comes as two events, one for each half of
// its surrogate pair, so the decoder keeps the first half until the second comes.
class KeyDecoder {
 public:
  // What the key asks for, or none (a key released, a modifier alone, a key bound to nothing,
  // Ctrl+Z, the first half of a pair).
  std::optional<EditKey> decode(const ConsoleKey& key);

 private:
  std::optional<char32_t> character(char16_t unit);

  char16_t pendingHigh_ = 0;
};

}  // namespace mora::platform::win32
