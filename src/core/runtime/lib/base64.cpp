#include "core/runtime/lib/base64.h"

#include <array>
#include <cstdint>

namespace mora {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotInAlphabet = 0xFF;
constexpr char kFill = '=';

constexpr std::array<uint8_t, 256> buildDecodeTable() {
  std::array<uint8_t, 256> table{};
  for (auto& v : table) v = kNotInAlphabet;
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<uint8_t, 256> kDecodeTable = buildDecodeTable();

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

size_t skipLineBreaks(std::string_view text, size_t i) {
  while (i < text.size() && isLineBreak(text[i])) ++i;
  return i;
}

// Decodes one group of up to four symbols starting at `pos`, which it moves past the group.
// The group ends early at fill; then only line breaks may follow to the end of the text.
// Returns false with `errorAt` set when the group is malformed.
bool decodeGroup(std::string_view text, size_t& pos, std::string& out, size_t& errorAt) {
  uint32_t bits = 0;
  int symbols = 0;
  while (symbols < 4) {
    if (pos == text.size()) {
      if (symbols == 0) return true;
      errorAt = pos - symbols;  // the text ends inside a group
      return false;
    }
    const char c = text[pos++];
    const uint8_t value = kDecodeTable[static_cast<unsigned char>(c)];
    if (value != kNotInAlphabet) {
      bits = bits << 6 | value;
      ++symbols;
      continue;
    }
    if (isLineBreak(c)) continue;
    if (c != kFill || symbols < 2) {
      errorAt = pos - 1;
      return false;
    }
    if (symbols == 2) {  // a second fill must follow
      pos = skipLineBreaks(text, pos);
      if (pos == text.size()) {
        errorAt = text.size();
        return false;
      }
      if (text[pos] != kFill) {
        errorAt = pos - 1;
        return false;
      }
      ++pos;
    }
    pos = skipLineBreaks(text, pos);
    if (pos < text.size()) {
      errorAt = pos;  // something follows the fill
      return false;
    }
    break;
  }
  bits <<= 6 * (4 - symbols);
  for (int i = 0; i < symbols - 1; ++i) out += static_cast<char>(bits >> (16 - 8 * i) & 0xFF);
  return true;
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 |
                           static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[group >> shift & 0x3F];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
  if (rest == 2) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
  out += kAlphabet[group >> 18 & 0x3F];
  out += kAlphabet[group >> 12 & 0x3F];
  out += rest == 2 ? kAlphabet[group >> 6 & 0x3F] : kFill;
  out += kFill;
  return out;
}

std::variant<std::string, Base64Error> decodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t errorAt = 0;
    if (!decodeGroup(text, pos, out, errorAt)) return Base64Error{errorAt};
  }
  return out;
}

}  // namespace mora
