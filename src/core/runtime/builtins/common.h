// Small helpers shared by the command families. Add here what two families need; keep
// family-specific helpers in the family's own file.
#pragma once

#include <cstdint>
#include <cstring>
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

// Copies a text to `out`, a short one without a call of memcpy: two copies of a fixed size,
// overlapping where the text is shorter than both.
inline void copyText(char* out, std::string_view text) {
  const char* in = text.data();
  const size_t n = text.size();
  const auto copyEnds = [&](auto word) {
    std::memcpy(&word, in, sizeof word);
    std::memcpy(out, &word, sizeof word);
    std::memcpy(&word, in + n - sizeof word, sizeof word);
    std::memcpy(out + n - sizeof word, &word, sizeof word);
  };
  if (n > 16) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    copyEnds(uint64_t{});
  } else if (n >= 4) {
    copyEnds(uint32_t{});
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = in[i];
  }
}

// The ToString texts of the values with `sep` between them, each text copied once, straight
// into the result: into its place in a result of the right size when every value is a string
// (the common case: texts split apart and joined again, a piece of a few bytes each).
inline std::string joinTexts(std::span<const ValueRef> values, std::string_view sep) {
  size_t size = 0;
  bool allStrings = true;
  for (const ValueRef& v : values) {
    allStrings = allStrings && v->IsString();
    size += v->IsString() ? v->text().size() + sep.size() : 0;
  }
  std::string out;
  if (allStrings && !values.empty()) {
    out.resize(size - sep.size());
    char* place = out.data();
    const auto put = [&](std::string_view text) {
      copyText(place, text);
      place += text.size();
    };
    put(values[0]->text());
    for (size_t i = 1; i < values.size(); ++i) {
      put(sep);
      put(values[i]->text());
    }
    return out;
  }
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
