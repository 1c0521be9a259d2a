#include "platform/win32/console_screen.h"

#include <algorithm>
#include <string>

#include "core/utf8.h"
#include "platform/win32/wide.h"

namespace mora::platform::win32 {
namespace {

void writeWide(HANDLE output, std::wstring_view text) {
  DWORD written = 0;
  (void)::WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The console's own wrapping is off while rows are drawn: a row that fills the buffer's width
// leaves the cursor in its last column instead of moving it down, which at the buffer's end
// would scroll the buffer.
class NoWrapWhileDrawing {
 public:
  explicit NoWrapWhileDrawing(HANDLE output) : output_(output) {
    if (!::GetConsoleMode(output_, &mode_)) return;
    changed_ = ::SetConsoleMode(output_, mode_ & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
  }
  ~NoWrapWhileDrawing() {
    if (changed_) (void)::SetConsoleMode(output_, mode_);
  }
  NoWrapWhileDrawing(const NoWrapWhileDrawing&) = delete;
  NoWrapWhileDrawing& operator=(const NoWrapWhileDrawing&) = delete;

 private:
  HANDLE output_;
  DWORD mode_ = 0;
  BOOL changed_ = FALSE;
};

}  // namespace

ConsoleScreen::ConsoleScreen(HANDLE output) : output_(output) { restartAtCursor(); }

CONSOLE_SCREEN_BUFFER_INFO ConsoleScreen::info() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output_, &info)) info.dwSize = {80, 25};
  return info;
}

size_t ConsoleScreen::width() const {
  return static_cast<size_t>(std::max<SHORT>(info().dwSize.X, 1));
}

void ConsoleScreen::restartAtCursor() {
  const COORD cursor = info().dwCursorPosition;
  originRow_ = cursor.Y;
  originColumn_ = static_cast<size_t>(cursor.X);
  rowsDrawn_ = 0;
  end_ = {0, originColumn_};
}

void ConsoleScreen::moveTo(ScreenPoint point) {
  const long row = originRow_ + static_cast<long>(point.row);
  if (row < 0) return;
  const COORD at{static_cast<SHORT>(point.column), static_cast<SHORT>(row)};
  (void)::SetConsoleCursorPosition(output_, at);
}

// By way of the row's start: a console that moves its terminal's cursor along a row by
// counting from where it last wrote (wine's does, one column for every character, whatever its
// width) then counts from a place it knows.
void ConsoleScreen::placeCursor(ScreenPoint point) {
  moveTo({point.row, 0});
  moveTo(point);
}

void ConsoleScreen::write(std::u32string_view text) { writeWide(output_, toWide(toUtf8(text))); }

// Line feeds written on the buffer's last row scroll it up a row each.
void ConsoleScreen::makeRoom(size_t rows, SHORT height) {
  const long missing = originRow_ + static_cast<long>(rows) - height;
  if (missing <= 0) return;
  (void)::SetConsoleCursorPosition(output_, {0, static_cast<SHORT>(height - 1)});
  writeWide(output_, std::wstring(static_cast<size_t>(missing), L'\n'));
  originRow_ -= missing;
}

// Blanks what the last drawing covered, from the prompt's first column on.
void ConsoleScreen::blank(size_t rows, SHORT width, SHORT height) {
  const long firstRow = std::max(originRow_, 0L);
  const long lastRow = std::min(originRow_ + static_cast<long>(rows), static_cast<long>(height));
  if (lastRow <= firstRow) return;
  const size_t skipped = firstRow == originRow_ ? originColumn_ : 0;
  const DWORD cells = static_cast<DWORD>((lastRow - firstRow) * width - static_cast<long>(skipped));
  DWORD done = 0;
  (void)::FillConsoleOutputCharacterW(
      output_, L' ', cells, {static_cast<SHORT>(skipped), static_cast<SHORT>(firstRow)}, &done);
}

void ConsoleScreen::draw(const LineView& view) {
  const CONSOLE_SCREEN_BUFFER_INFO now = info();
  const LineLayout layout = layOutLine(view.prompt, view.text, view.cursor, originColumn_,
                                       static_cast<size_t>(now.dwSize.X));
  makeRoom(layout.rowCount(), now.dwSize.Y);
  {
    NoWrapWhileDrawing noWrap(output_);
    blank(std::max(rowsDrawn_, layout.rowCount()), now.dwSize.X, now.dwSize.Y);
    for (size_t row = 0; row < layout.rows.size(); ++row) {
      if (layout.rows[row].text.empty()) continue;
      moveTo({row, layout.rows[row].column});
      write(layout.rows[row].text);
    }
  }
  placeCursor(layout.cursor);
  rowsDrawn_ = layout.rowCount();
  end_ = layout.end;
}

void ConsoleScreen::printBelow(std::string_view text) {
  moveTo(end_);
  if (end_.column > 0) writeWide(output_, L"\n");
  writeWide(output_, toWide(text));
  restartAtCursor();
}

void ConsoleScreen::finish(LineView view) {
  view.cursor = view.text.size();
  draw(view);
}

void ConsoleScreen::clear() {
  const CONSOLE_SCREEN_BUFFER_INFO now = info();
  DWORD done = 0;
  const DWORD cells = static_cast<DWORD>(now.dwSize.X) * static_cast<DWORD>(now.dwSize.Y);
  (void)::FillConsoleOutputCharacterW(output_, L' ', cells, {0, 0}, &done);
  (void)::FillConsoleOutputAttribute(output_, now.wAttributes, cells, {0, 0}, &done);
  (void)::SetConsoleCursorPosition(output_, {0, 0});
  restartAtCursor();
}

}  // namespace mora::platform::win32
