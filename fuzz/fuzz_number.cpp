// Number syntax on any bytes; a number that reads must read back to the same double from its
// own number text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/number.h"

namespace {

uint64_t bitsOf(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto x = mora::parseNumber(text);
  if (!x) return 0;
  const std::string formatted = mora::formatNumber(*x);
  const auto back = mora::parseNumber(formatted);
  if (!back) {
    std::fprintf(stderr, "number text %s does not read\n", formatted.c_str());
    __builtin_trap();
  }
  if (std::isnan(*x) ? !std::isnan(*back) : bitsOf(*back) != bitsOf(*x)) {
    std::fprintf(stderr, "number text %s reads as another double\n", formatted.c_str());
    __builtin_trap();
  }
  return 0;
}
