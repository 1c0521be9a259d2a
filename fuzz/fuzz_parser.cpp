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
  mora::ParseResult parsed = mora::Parse(source);
  // A text that parses is complete; one the parser calls unfinished must not parse.
  const bool incomplete = mora::IsIncomplete(source);
  if (parsed.block && incomplete) __builtin_trap();
  return 0;
}
