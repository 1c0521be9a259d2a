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
  std::string text, error;
  if (!mora::jsonEncode(v, indented, text, error))
    failCheck("encoding a decoded value failed", error);
  return text;
}

mora::ValueRef decodeOrFail(const std::string& text, const mora::ValueRef& nullValue) {
  mora::ValueRef v;
  std::string error;
  if (!mora::jsonDecode(text, nullValue, v, error))
    failCheck("re-decoding failed", error + "\n" + text);
  return v;
}

void checkRoundTrip(const mora::ValueRef& nullValue, const mora::ValueRef& decoded,
                    bool indented) {
  std::string first, error;
  if (!mora::jsonEncode(*decoded, indented, first, error)) return;
  const mora::ValueRef canonical = decodeOrFail(first, nullValue);
  const std::string second = encodeOrFail(*canonical, indented);
  if (second != first) failCheck("encoding is not stable", first + "\n" + second);
  if (!decodeOrFail(second, nullValue)->Equals(*canonical))
    failCheck("round trip changed the value", second);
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
