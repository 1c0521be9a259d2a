#include "core/unicode.h"

#include <utf8proc.h>

#include "core/utf8.h"

namespace mora {
namespace {

constexpr char kEsc = '\x1b';

template <class Mapping>
std::string mapCodePoints(std::string_view text, Mapping mapping) {
  std::string out;
  out.reserve(text.size());
  for (const CodePoint& cp : CodePoints(text, IllFormed::Replace)) {
    appendUtf8(out, mapping(cp.value));
  }
  return out;
}

char32_t lowerCodePoint(char32_t c) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

// Bytes taken by the escape sequence starting at text[i] (which is ESC).
size_t escapeSequenceLength(std::string_view text, size_t i) {
  if (i + 1 >= text.size()) return 1;
  if (text[i + 1] != '[') return 1 + codePointAt(text, i + 1, IllFormed::KeepByte).length;
  size_t j = i + 2;
  while (j < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[j++]);
    if (b >= 0x40 && b <= 0x7E) break;
  }
  return j - i;
}

}  // namespace

// utf8proc exposes general categories but not the White_Space property, so the property's
// fixed list of code points (Unicode PropList.txt) is spelled out here.
bool isWhiteSpace(char32_t c) {
  switch (c) {
    // clang-format off
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
      // clang-format on
  }
}

std::string lowerText(std::string_view text) { return mapCodePoints(text, lowerCodePoint); }

char32_t upperCodePoint(char32_t c) {
  // utf8proc maps ß to ẞ (U+1E9E), which is only ẞ's lower-case mapping read backwards: ß has
  // no simple upper-case mapping of its own.
  constexpr char32_t kSharpS = 0xDF;
  if (c == kSharpS) return c;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

std::string upperText(std::string_view text) { return mapCodePoints(text, upperCodePoint); }

size_t displayWidth(std::string_view text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == kEsc) {
      i += escapeSequenceLength(text, i);
      continue;
    }
    const CodePoint cp = codePointAt(text, i, IllFormed::Replace);
    width += static_cast<size_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp.value)));
    i = cp.end();
  }
  return width;
}

}  // namespace mora
