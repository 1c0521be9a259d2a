#include "platform/win32/rules/text_columns.h"

#include "core/unicode.h"
#include "core/utf8.h"

namespace mora::platform::win32 {
namespace {

constexpr char32_t kDelete = 0x7F;
constexpr char32_t kCaretOffset = 0x40;  // Ctrl+letter is the letter's code less 0x40

bool isC0Control(char32_t c) { return c < 0x20 || c == kDelete; }
// C1 controls have no caret notation; they show as the replacement character.
bool isC1Control(char32_t c) { return c >= 0x80 && c < 0xA0; }

}  // namespace

size_t columnsOf(char32_t c) {
  if (isC0Control(c)) return 2;
  if (isC1Control(c)) return 1;
  std::string text;
  appendUtf8(text, c);
  return displayWidth(text);
}

bool joinsPrevious(char32_t c) { return columnsOf(c) == 0; }

std::u32string shownAs(char32_t c) {
  if (c == kDelete) return U"^?";
  if (isC0Control(c)) return {U'^', static_cast<char32_t>(c + kCaretOffset)};
  if (isC1Control(c)) return {kReplacementChar};
  return {c};
}

}  // namespace mora::platform::win32
