// The JSON form of values. Encoding writes numeric strings as JSON numbers, other strings as
// JSON strings, lists as arrays, maps as objects with sorted member names and tables as objects
// of column arrays. Decoding turns numbers into number text, null into a given shared value and
// refuses booleans.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "core/runtime/values/value.h"

namespace mora {

// JSON text nested deeper than this is refused by decoding. Encoding has no limit of its own:
// it writes whatever nesting a value has.
constexpr size_t kJsonMaxDepth = 10000;

// The JSON text of `v`: compact (no whitespace at all) or indented (one element or member per
// line, two spaces per level, no final newline). It fails on a NaN or infinite number and on a
// value that contains itself.
Result<std::string> jsonEncode(const Value& v, bool indented);

// Reads exactly one JSON value, optionally surrounded by whitespace. JSON null becomes
// `nullValue` itself. The errors: "unexpected end of JSON input" for empty or truncated text,
// "failed to unmarshal" for a syntactically valid text holding a boolean, otherwise a text
// naming the byte offset.
Result<ValueRef> jsonDecode(std::string_view text, const ValueRef& nullValue);

}  // namespace mora
