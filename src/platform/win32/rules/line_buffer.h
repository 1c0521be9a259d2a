// The line being edited and its cursor, with the editing operations of the console line
// editor. Positions count code points; the cursor only ever stands before a character shown
// on the screen, never between a character and a combining mark drawn with it.
//
// Two kinds of word: a "word" is a run of letters and digits (ASCII punctuation and blanks
// separate words; every other code point but white space counts as a letter), and a "blank
// word" is a run of anything but white space, as the shell separates arguments.
#pragma once

#include <string>
#include <string_view>

namespace mora::platform::win32 {

class LineBuffer {
 public:
  const std::u32string& text() const { return text_; }
  size_t cursor() const { return cursor_; }
  bool empty() const { return text_.empty(); }

  // The text with the cursor at `cursor`, or at its end.
  void assign(std::u32string text);
  void assign(std::u32string text, size_t cursor);

  void insert(std::u32string_view text);
  // Replaces the code points from `from` up to the cursor; the cursor goes after the new text.
  void replaceBeforeCursor(size_t from, std::u32string_view text);

  void backwardChar() { cursor_ = previousBoundary(cursor_); }
  void forwardChar() { cursor_ = nextBoundary(cursor_); }
  void backwardWord() { cursor_ = wordStartBefore(cursor_); }
  void forwardWord() { cursor_ = wordEndAfter(cursor_); }
  void toStart() { cursor_ = 0; }
  void toEnd() { cursor_ = text_.size(); }

  void deleteBackward() { (void)cut(previousBoundary(cursor_), cursor_); }
  void deleteForward() { (void)cut(cursor_, nextBoundary(cursor_)); }

  // Each returns the text it removed.
  std::u32string killToEnd() { return cut(cursor_, text_.size()); }
  std::u32string killToStart() { return cut(0, cursor_); }
  std::u32string killWordBackward() { return cut(wordStartBefore(cursor_), cursor_); }
  std::u32string killWordForward() { return cut(cursor_, wordEndAfter(cursor_)); }
  std::u32string killBlankWordBackward();

 private:
  size_t previousBoundary(size_t at) const;
  size_t nextBoundary(size_t at) const;
  size_t wordStartBefore(size_t at) const;
  size_t wordEndAfter(size_t at) const;
  // Removes [from, to) and puts the cursor at `from`.
  std::u32string cut(size_t from, size_t to);

  std::u32string text_;
  size_t cursor_ = 0;
};

}  // namespace mora::platform::win32
