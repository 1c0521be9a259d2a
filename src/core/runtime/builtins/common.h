// Small helpers shared by the command families. Add here what two families need; keep
// family-specific helpers in the family's own file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/runtime/interpreter/params.h"
#include "core/runtime/values/value.h"

namespace mora {

// A position counted from 0, a negative one having `length` added once; nothing when it is
// still outside 0..length-1.
inline std::optional<int64_t> resolveIndex(int64_t index, int64_t length) {
  if (index < 0) index += length;
  if (index < 0 || index >= length) return std::nullopt;
  return index;
}

// The ToString texts of the values with `sep` between them, each text copied once, straight
// into the result.
inline std::string joinTexts(std::span<const ValueRef> values, std::string_view sep) {
  size_t size = 0;
  for (const ValueRef& v : values) size += v->IsString() ? v->text().size() + sep.size() : 0;
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += sep;
    if (values[i]->IsString()) {
      out += values[i]->text();
    } else {
      out += values[i]->ToString();
    }
  }
  return out;
}

// Numbers "cut toward zero to a signed 64-bit integer" read exactly as ToInteger does.
inline int64_t argInteger(const ValueRef& v) { return v->ToInteger(); }

}  // namespace mora
