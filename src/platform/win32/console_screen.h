// Draws the line being edited on a console screen buffer with the console's cursor calls:
// each change draws the prompt and the line again where they began, laid out by
// rules/line_layout.h, every row placed by itself, and the cursor put where the layout says.
// A line that needs rows below the buffer's end scrolls the buffer up first. Used inside the
// Windows layer only.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/win32/rules/line_layout.h"
#include "platform/win32/rules/line_session.h"

namespace mora::platform::win32 {

class ConsoleScreen {
 public:
  // The prompt begins where the console's cursor stands now.
  explicit ConsoleScreen(HANDLE output);

  // The buffer's width in columns, which its rows wrap at.
  size_t width() const;

  void draw(const LineView& view);
  // Leaves what is drawn, writes `text` on the rows below it, and begins drawing anew after.
  void printBelow(std::string_view text);
  // Draws the view once more with the cursor after its end, and leaves the cursor there.
  void finish(LineView view);
  // Clears the whole buffer; drawing begins anew at its top.
  void clear();

 private:
  CONSOLE_SCREEN_BUFFER_INFO info() const;
  void makeRoom(size_t rows, SHORT height);
  void blank(size_t rows, SHORT width, SHORT height);
  void moveTo(ScreenPoint point);
  void placeCursor(ScreenPoint point);
  void write(std::u32string_view text);
  void restartAtCursor();

  HANDLE output_;
  long originRow_ = 0;  // the prompt's first row; above the buffer's top once scrolled away
  size_t originColumn_ = 0;
  size_t rowsDrawn_ = 0;
  ScreenPoint end_{0, 0};
};

}  // namespace mora::platform::win32
