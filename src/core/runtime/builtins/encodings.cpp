// Number encodings, Base64, time formatting and the Windows-1251 code page.
#include <ctime>
#include <limits>
#include <optional>
#include <variant>

#include "core/runtime/lib/base64.h"
#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/lib/codepage1251.h"
#include "core/runtime/interpreter/state.h"
#include "core/runtime/lib/time_format.h"

namespace mora {
namespace {

// Converts between values and their written or encoded forms: octal and hexadecimal numbers, bytes
// as hex pairs, Base64, Windows-1251, local time and file sizes. The number and hex-pair
// conversions are done here with the digit helpers, the rest by library functions whose empty or
// error results are turned into command failures or, for time, into a plain number. Strings serve
// as byte containers throughout, so decoded results may hold arbitrary bytes.
constexpr char kLowerHexDigits[] = "0123456789abcdef";

// Lower-case digits of n in base 8 or 16, '-' before a negative value.
std::string formatSignedInBase(int64_t n, unsigned base) {
  // Negated as unsigned because the smallest int64_t has no positive counterpart; it comes out as
  // 2^63, or -8000000000000000 in hex.
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string reversed;
  // The body runs at least once, so zero gives "0". Digits arrive lowest first and the sign is
  // added last, then all is reversed: -255 collects "ff-" and returns "-ff".
  do {
    reversed += kLowerHexDigits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  if (n < 0) reversed += '-';
  return {reversed.rbegin(), reversed.rend()};
}

ValueRef parseNumberArg(State& st, const ValueRef& arg, int base) {
  const std::optional<int64_t> n = parseSignedInBase(arg->ToString(), base);
  if (!n) st.fail("malformed number");
  return NewInteger(*n);
}

ValueRef cmdParseOctal(State& st, const Args& args, const Params&) {
  return parseNumberArg(st, args[0], 8);
}
ValueRef cmdParseHex(State& st, const Args& args, const Params&) {
  return parseNumberArg(st, args[0], 16);
}

ValueRef cmdToOctal(State&, const Args& args, const Params&) {
  return Value::newString(formatSignedInBase(argInteger(args[0]), 8));
}
ValueRef cmdToHex(State&, const Args& args, const Params&) {
  return Value::newString(formatSignedInBase(argInteger(args[0]), 16));
}

// Takes pairs of digits in either case with no separators or prefix: "4a4B" gives the bytes 0x4a
// and 0x4b. Empty text gives an empty string.
ValueRef cmdParseHexes(State& st, const Args& args, const Params&) {
  const std::string text = args[0]->ToString();
  // An even length also guarantees that text[i + 1] exists in the loop below.
  if (text.size() % 2 != 0) st.fail("malformed sequence");
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digitValue(text[i]), low = digitValue(text[i + 1]);
    if (high >= 16 || low >= 16) st.fail("malformed sequence");
    bytes += static_cast<char>(high << 4 | low);
  }
  return Value::newString(std::move(bytes));
}

ValueRef cmdToHexes(State&, const Args& args, const Params&) {
  const std::string bytes = args[0]->ToString();
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The bytes must be read as unsigned: where char is signed, a byte of 0x80 or more would shift
  // to a negative index.
  for (unsigned char b : bytes) {
    hex += kLowerHexDigits[b >> 4];
    hex += kLowerHexDigits[b & 0xF];
  }
  return Value::newString(std::move(hex));
}

ValueRef cmdTimeNow(State&, const Args&, const Params&) {
  return NewInteger(static_cast<int64_t>(std::time(nullptr)));
}

// An instant without a local calendar date (far outside the C library's years) is given back
// as its number of seconds.
ValueRef cmdFormatTime(State&, const Args& args, const Params&) {
  const int64_t seconds = argInteger(args[0]);
  std::optional<std::string> text = formatLocalTime(seconds, args[1]->ToString());
  if (!text) return NewInteger(seconds);
  return Value::newString(std::move(*text));
}

ValueRef cmdWindows1251Decode(State&, const Args& args, const Params&) {
  return Value::newString(decodeWindows1251(args[0]->ToString()));
}

// One character outside the code page fails the whole conversion; nothing is replaced or skipped.
ValueRef cmdWindows1251Encode(State& st, const Args& args, const Params&) {
  std::optional<std::string> bytes = encodeWindows1251(args[0]->ToString());
  if (!bytes) st.fail("encoding: rune not supported by encoding.");
  return Value::newString(std::move(*bytes));
}

ValueRef cmdBase64Decode(State& st, const Args& args, const Params&) {
  auto decoded = decodeBase64(args[0]->ToString());
  // The decoder returns either the bytes or an error with its position. Since st.fail does not
  // return, the std::get below always finds the string.
  if (auto* error = std::get_if<Base64Error>(&decoded)) {
    st.fail("illegal base64 data at input byte " + std::to_string(error->offset));
  }
  return Value::newString(std::move(std::get<std::string>(decoded)));
}

ValueRef cmdBase64Encode(State&, const Args& args, const Params&) {
  return Value::newString(encodeBase64(args[0]->ToString()));
}

ValueRef cmdFormatFileSize(State&, const Args& args, const Params&) {
  return Value::newString(prettyFileSize(argInteger(args[0])));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Parse-Octal", {"oct"}, 1, cmdParseOctal},
    {"Parse-Hex", {"hex"}, 1, cmdParseHex},
    {"Parse-Hexes", {"hexes"}, 1, cmdParseHexes},
    {"To-Octal", {"oct!"}, 1, cmdToOctal},
    {"To-Hex", {"hex!"}, 1, cmdToHex},
    {"To-Hexes", {"hexes!"}, 1, cmdToHexes},
    {"Time-Now", {"time"}, 0, cmdTimeNow},
    {"Format-Time", {}, 2, cmdFormatTime},
    {"Windows-1251-Decode", {}, 1, cmdWindows1251Decode},
    {"Windows-1251-Encode", {}, 1, cmdWindows1251Encode},
    {"Base64-Decode", {"base64"}, 1, cmdBase64Decode},
    {"Base64-Encode", {"base64!"}, 1, cmdBase64Encode},
    {"Format-FileSize", {}, 1, cmdFormatFileSize},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> encodingCommands() { return kCommands; }

}  // namespace mora
