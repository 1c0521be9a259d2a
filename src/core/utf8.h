// UTF-8 encoding and decoding. Invalid input never fails: a byte that does not begin a valid
// sequence (overlong forms and surrogates included) decodes as one U+FFFD and decoding goes on
// with the next byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mora {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the sequence starting at text[i]; sets `len` to the bytes it takes (1 for an
// invalid byte, which yields U+FFFD). `i` must be below text.size().
char32_t decodeUtf8At(std::string_view text, size_t i, size_t& len);

// True when the sequence at text[i] is well-formed (so decodeUtf8At gives a real code point).
bool isValidUtf8At(std::string_view text, size_t i);

void appendUtf8(std::string& out, char32_t cp);
std::string toUtf8(std::u32string_view cps);
std::u32string fromUtf8(std::string_view text);

// The text with every invalid byte replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

// Number of code points, an invalid byte counting as one.
size_t countCodePoints(std::string_view text);

}  // namespace mora
