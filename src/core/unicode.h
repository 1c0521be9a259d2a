// Unicode case mapping and terminal display width of UTF-8 text. Invalid bytes are taken as
// U+FFFD, so mapped text is always well-formed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mora {

// Each code point replaced by its simple lower-case (upper-case) mapping.
std::string lowerText(std::string_view text);
std::string upperText(std::string_view text);
// The simple upper-case mapping of one code point (the code point itself when it has none).
char32_t upperCodePoint(char32_t c);

// The Unicode White_Space property (line feed included).
bool isWhiteSpace(char32_t c);

// Columns the text takes on a terminal: wide East Asian characters count two, zero-width and
// combining characters none, and escape sequences (ESC [ ... final byte, or ESC and one
// character) none.
size_t displayWidth(std::string_view text);

}  // namespace mora
