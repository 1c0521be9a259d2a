// The JSON form of values. Encoding writes numeric strings as JSON numbers, other strings as
// JSON strings, lists as arrays, maps as objects with sorted member names and tables as objects
// of column arrays. Decoding turns numbers into number text, null into a given shared value and
// refuses booleans.
#pragma once

#include <string>
#include <string_view>

#include "core/runtime/values/value.h"

namespace mora {

// JSON text nested deeper than this is refused by decoding. Encoding has no limit of its own:
// it writes whatever nesting a value has.
constexpr size_t kJsonMaxDepth = 10000;

// Writes the JSON text of `v` into `out`: compact (no whitespace at all) or indented (one
// element or member per line, two spaces per level, no final newline). On failure returns false
// with the reason in `error` (a NaN or infinite number, a value that contains itself); `out` is
// then unspecified.
bool jsonEncode(const Value& v, bool indented, std::string& out, std::string& error);

// Reads exactly one JSON value, optionally surrounded by whitespace, into `out`. JSON null
// becomes `nullValue` itself. On failure returns false with the reason in `error`:
// "unexpected end of JSON input" for empty or truncated text, "failed to unmarshal" for a
// syntactically valid text holding a boolean, otherwise a text naming the byte offset.
bool jsonDecode(std::string_view text, const ValueRef& nullValue, ValueRef& out,
                std::string& error);

}  // namespace mora
