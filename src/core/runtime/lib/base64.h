// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and '=' fill.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace mora {

std::string encodeBase64(std::string_view bytes);

// Where decoding stopped: the offset of the offending byte in the text as given.
struct Base64Error {
  size_t offset;
};

// The decoded bytes. Line feeds and carriage returns anywhere are skipped; any other byte
// outside the alphabet, a text ending inside a group of four, or misplaced fill is an error.
std::variant<std::string, Base64Error> decodeBase64(std::string_view text);

}  // namespace mora
