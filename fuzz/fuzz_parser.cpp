// Any bytes, read as UTF-8 the way the shell reads scripts, through the parser and the
// "is this input unfinished" check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/parser/parser.h"
#include "core/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u32string source =
      mora::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  // The two answers need not agree: a text ending in a separator such as ";" parses, yet asks
  // for a continuation line. Only the sanitizers judge here.
  mora::Parse(source);
  mora::IsIncomplete(source);
  return 0;
}
