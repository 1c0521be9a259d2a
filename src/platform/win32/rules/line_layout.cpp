#include "platform/win32/rules/line_layout.h"

#include <optional>

#include "platform/win32/rules/text_columns.h"

namespace mora::platform::win32 {
namespace {

class Placer {
 public:
  Placer(size_t originColumn, size_t width) : width_(width == 0 ? 1 : width) {
    layout_.rows.push_back({originColumn, {}});
    at_ = {0, originColumn};
  }

  void newRow() {
    ++at_.row;
    at_.column = 0;
    layout_.rows.push_back({0, {}});
  }

  // Where a character `columns` wide will be drawn, beginning a new row when it must.
  ScreenPoint placeFor(size_t columns) {
    if (at_.column >= width_ || (at_.column > 0 && at_.column + columns > width_)) newRow();
    return at_;
  }

  void put(char32_t c) {
    const size_t columns = columnsOf(c);
    if (columns > 0) placeFor(columns);
    layout_.rows.back().text += shownAs(c);
    at_.column += columns;
  }

  // The point the next character would be drawn at, were it one column wide.
  ScreenPoint next() const { return at_.column >= width_ ? ScreenPoint{at_.row + 1, 0} : at_; }

  LineLayout finish() {
    layout_.end = next();
    return std::move(layout_);
  }

 private:
  size_t width_;
  ScreenPoint at_;
  LineLayout layout_;
};

}  // namespace

LineLayout layOutLine(std::u32string_view prompt, std::u32string_view line, size_t cursor,
                      size_t originColumn, size_t width) {
  Placer placer(originColumn, width);
  for (char32_t c : prompt) {
    if (c == U'\n') {
      placer.newRow();
    } else {
      placer.put(c);
    }
  }
  std::optional<ScreenPoint> cursorAt;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i == cursor) cursorAt = placer.placeFor(columnsOf(line[i]));
    placer.put(line[i]);
  }
  LineLayout layout = placer.finish();
  layout.cursor = cursorAt.value_or(layout.end);
  return layout;
}

}  // namespace mora::platform::win32
