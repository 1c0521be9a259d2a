#include "platform/win32/rules/line_buffer.h"

#include <algorithm>

#include "core/unicode.h"
#include "platform/win32/rules/text_columns.h"

namespace mora::platform::win32 {
namespace {

bool isWordChar(char32_t c) {
  if (c >= 0x80) return !isWhiteSpace(c);
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

void LineBuffer::assign(std::u32string text) {
  text_ = std::move(text);
  cursor_ = text_.size();
}

void LineBuffer::assign(std::u32string text, size_t cursor) {
  text_ = std::move(text);
  cursor_ = std::min(cursor, text_.size());
  if (cursor_ > 0 && cursor_ < text_.size() && joinsPrevious(text_[cursor_])) {
    cursor_ = previousBoundary(cursor_);
  }
}

void LineBuffer::insert(std::u32string_view text) {
  text_.insert(cursor_, text);
  cursor_ += text.size();
  // A combining mark typed before another one stays with the character it was typed after.
  while (cursor_ < text_.size() && joinsPrevious(text_[cursor_])) ++cursor_;
}

void LineBuffer::replaceBeforeCursor(size_t from, std::u32string_view text) {
  from = std::min(from, cursor_);
  text_.replace(from, cursor_ - from, text);
  cursor_ = from + text.size();
}

size_t LineBuffer::previousBoundary(size_t at) const {
  if (at == 0) return 0;
  --at;
  while (at > 0 && joinsPrevious(text_[at])) --at;
  return at;
}

size_t LineBuffer::nextBoundary(size_t at) const {
  if (at >= text_.size()) return text_.size();
  ++at;
  while (at < text_.size() && joinsPrevious(text_[at])) ++at;
  return at;
}

size_t LineBuffer::wordStartBefore(size_t at) const {
  while (at > 0 && !isWordChar(text_[at - 1])) --at;
  while (at > 0 && isWordChar(text_[at - 1])) --at;
  return at;
}

size_t LineBuffer::wordEndAfter(size_t at) const {
  while (at < text_.size() && !isWordChar(text_[at])) ++at;
  while (at < text_.size() && isWordChar(text_[at])) ++at;
  return at;
}

std::u32string LineBuffer::killBlankWordBackward() {
  size_t from = cursor_;
  while (from > 0 && isWhiteSpace(text_[from - 1])) --from;
  while (from > 0 && !isWhiteSpace(text_[from - 1])) --from;
  return cut(from, cursor_);
}

std::u32string LineBuffer::cut(size_t from, size_t to) {
  std::u32string removed = text_.substr(from, to - from);
  text_.erase(from, to - from);
  cursor_ = from;
  return removed;
}

}  // namespace mora::platform::win32
