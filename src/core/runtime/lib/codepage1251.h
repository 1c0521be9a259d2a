// The Windows-1251 (Cyrillic) code page: decoding never fails, encoding fails on the first code
// point the page cannot represent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mora {

// Each byte becomes the UTF-8 text of its character; 0x98, which has none, becomes U+FFFD.
std::string decodeWindows1251(std::string_view bytes);

// The Windows-1251 bytes of UTF-8 text; nothing when a code point has no byte in the page or
// the text is not well-formed UTF-8.
std::optional<std::string> encodeWindows1251(std::string_view text);

}  // namespace mora
