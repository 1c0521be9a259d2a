// Base64 decoding of any bytes. What decodes must encode to a text that decodes to the same
// bytes, and the input itself, encoded, must decode back to the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "core/runtime/lib/base64.h"

namespace {

void checkDecodesTo(const std::string& encoded, std::string_view expected) {
  auto decoded = mora::decodeBase64(encoded);
  const std::string* bytes = std::get_if<std::string>(&decoded);
  if (bytes && *bytes == expected) return;
  std::fprintf(stderr, "the encoding %s does not decode to its bytes\n", encoded.c_str());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto decoded = mora::decodeBase64(input);
  if (const std::string* bytes = std::get_if<std::string>(&decoded))
    checkDecodesTo(mora::encodeBase64(*bytes), *bytes);
  else if (std::get<mora::Base64Error>(decoded).offset > size) __builtin_trap();
  checkDecodesTo(mora::encodeBase64(input), input);
  return 0;
}
