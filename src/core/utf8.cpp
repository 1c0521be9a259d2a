#include "core/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace mora {
namespace {

// Decodes the sequence starting at text[i]; sets `len` to the bytes it takes (1 for an
// invalid byte, which yields U+FFFD).
char32_t decodeUtf8At(std::string_view text, size_t i, size_t& len) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  len = 1;
  if (b0 < 0x80) return b0;
  size_t need;
  char32_t cp;
  char32_t min;
  // C0 and C1 are left out because they could begin only overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return kReplacementChar;
  }
  if (i + need >= text.size()) return kReplacementChar;
  for (size_t k = 1; k <= need; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return kReplacementChar;
    // Each continuation byte adds six bits: C3 A9 starts with cp 3 and ends as (3 << 6) | 0x29 =
    // 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // E0 80 80 decodes to 0, below its min of 0x800, and is refused as overlong. len is still 1
  // here, so the caller resumes at the next byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
  len = need + 1;
  return cp;
}

}  // namespace

CodePoint nonAsciiCodePointAt(std::string_view text, size_t i, IllFormed policy) {
  CodePoint cp{};
  cp.offset = i;
  cp.value = decodeUtf8At(text, i, cp.length);
  cp.text = policy == IllFormed::Replace && !cp.wellFormed() ? kReplacementUtf8
                                                             : text.substr(i, cp.length);
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string toUtf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) appendUtf8(out, cp);
  return out;
}

std::u32string fromUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (const CodePoint& cp : CodePoints(text, IllFormed::Replace)) out += cp.value;
  return out;
}

std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const CodePoint& cp : CodePoints(text, IllFormed::Replace)) out += cp.text;
  return out;
}

size_t countCodePoints(std::string_view text) {
  // An ASCII byte is always a code point of its own, never part of another: runs of them are
  // counted eight at a time, and the ASCII bytes before the first other one of eight at once.
  constexpr uint64_t kHighBits = 0x8080808080808080;
  size_t n = 0, i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      uint64_t eight;
      std::memcpy(&eight, text.data() + i, 8);
      const uint64_t high = eight & kHighBits;
      const size_t ascii = !high ? 8
                           : std::endian::native == std::endian::little
                               ? static_cast<size_t>(std::countr_zero(high)) / 8
                               : static_cast<size_t>(std::countl_zero(high)) / 8;
      i += ascii;
      n += ascii;
      if (ascii == 8) continue;
    }
    // A two-byte sequence (any lead byte C2 to DF and a continuation byte) is always valid.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      i += 2;
    } else {
      i = codePointAt(text, i, IllFormed::KeepByte).end();
    }
    ++n;
  }
  return n;
}

}  // namespace mora
