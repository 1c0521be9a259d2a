// JSON decoding of any bytes; whatever decodes must encode and decode again to an equal value,
// in both the compact and the indented form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/runtime/json.h"
#include "core/runtime/value.h"

namespace {

void checkRoundTrip(const mora::ValueRef& nullValue, const mora::ValueRef& decoded,
                    bool indented) {
  std::string text, error;
  if (!mora::jsonEncode(*decoded, indented, text, error)) {
    std::fprintf(stderr, "encoding a decoded value failed: %s\n", error.c_str());
    __builtin_trap();
  }
  mora::ValueRef again;
  if (!mora::jsonDecode(text, nullValue, again, error)) {
    std::fprintf(stderr, "re-decoding failed: %s\ntext: %s\n", error.c_str(), text.c_str());
    __builtin_trap();
  }
  if (!again->Equals(*decoded)) {
    std::fprintf(stderr, "round trip changed the value\ntext: %s\n", text.c_str());
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const mora::ValueRef nullValue = mora::Value::newString("");
  mora::ValueRef decoded;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!mora::jsonDecode(text, nullValue, decoded, error)) return 0;
  checkRoundTrip(nullValue, decoded, false);
  checkRoundTrip(nullValue, decoded, true);
  return 0;
}
