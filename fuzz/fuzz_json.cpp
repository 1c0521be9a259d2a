// JSON decoding of any bytes, then encoding what decoded and decoding that again. A string
// that reads as a number is written as a JSON number in its shortest form ("8e00" becomes 8),
// so the first round trip may change such strings; from then on the text and the value must
// stay the same, in both the compact and the indented form. A decoded string reading as NaN or
// an infinity ("inf") cannot be encoded at all, so only a first encoding may fail.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/runtime/values/json.h"
#include "core/runtime/values/value.h"

namespace {

[[noreturn]] void failCheck(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  __builtin_trap();
}

std::string encodeOrFail(const mora::Value& v, bool indented) {
  auto text = mora::jsonEncode(v, indented);
  if (!text) failCheck("encoding a decoded value failed", text.error());
  return text.value();
}

mora::ValueRef decodeOrFail(const std::string& text, const mora::ValueRef& nullValue) {
  auto v = mora::jsonDecode(text, nullValue);
  if (!v) failCheck("re-decoding failed", v.error() + "\n" + text);
  return v.value();
}

void checkRoundTrip(const mora::ValueRef& nullValue, const mora::ValueRef& decoded, bool indented) {
  auto encoded = mora::jsonEncode(*decoded, indented);
  if (!encoded) return;
  const std::string& first = encoded.value();
  const mora::ValueRef canonical = decodeOrFail(first, nullValue);
  const std::string second = encodeOrFail(*canonical, indented);
  if (second != first) failCheck("encoding is not stable", first + "\n" + second);
  if (!decodeOrFail(second, nullValue)->Equals(*canonical))
    failCheck("round trip changed the value", second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const mora::ValueRef nullValue = mora::Value::newString("");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = mora::jsonDecode(text, nullValue);
  if (!decoded) return 0;
  checkRoundTrip(nullValue, decoded.value(), false);
  checkRoundTrip(nullValue, decoded.value(), true);
  return 0;
}
