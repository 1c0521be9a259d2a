// Where the prompt and the line being edited stand on a console screen `width` columns wide,
// when the prompt begins `originColumn` columns into the first row. The text runs on into the
// rows below as the console wraps it: a character that does not fit in what is left of a row
// begins the next one (a wide character never straddles two rows), and a line feed in the
// prompt begins a new row too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mora::platform::win32 {

struct ScreenPoint {
  size_t row;  // from the prompt's first row
  size_t column;
  bool operator==(const ScreenPoint&) const = default;
};

struct ScreenRow {
  size_t column;        // where the row's text begins
  std::u32string text;  // as drawn: controls already in caret notation
  bool operator==(const ScreenRow&) const = default;
};

struct LineLayout {
  std::vector<ScreenRow> rows;
  ScreenPoint cursor;  // where the cursor stands
  ScreenPoint end;     // just after the last character: a full last row puts it on the next
  size_t rowCount() const { return end.row + 1; }
};

// `cursor` counts code points of `line`.
LineLayout layOutLine(std::u32string_view prompt, std::u32string_view line, size_t cursor,
                      size_t originColumn, size_t width);

}  // namespace mora::platform::win32
