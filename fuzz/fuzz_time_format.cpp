// Time templates: the first eight input bytes are the instant (Unix seconds, any value), the
// rest the template, formatted in a zone with daylight saving time so that the offset and
// zone-name conversions see both states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "core/runtime/lib/time_format.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t seconds = 0;
  const size_t head = size < sizeof seconds ? size : sizeof seconds;
  std::memcpy(&seconds, data, head);
  const std::string_view layout(reinterpret_cast<const char*>(data) + head, size - head);
  mora::formatLocalTime(seconds, layout);
  return 0;
}
