// Replacement templates of the regular-expression commands: the input is a pattern, a template
// and a text, separated by NUL bytes; every match of the pattern in the text fills the template.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime/lib/regex_engine.h"

namespace {

// Enough matches to exercise group numbers and names without letting one input run long.
constexpr int64_t kMatchLimit = 64;

// The text up to the next NUL byte (all of it when there is none); `rest` keeps what follows.
std::string_view takeField(std::string_view& rest) {
  const size_t cut = rest.find('\0');
  const std::string_view field = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view pattern = takeField(rest);
  const std::string_view tmpl = takeField(rest);
  const std::string_view text = rest;
  auto compiled = mora::Regex::compile(pattern);
  if (!compiled) return 0;
  const mora::Regex& re = compiled.value();
  re.forEachMatch(text, kMatchLimit, true,
                  [&](const mora::MatchGroups& groups) { re.expand(tmpl, text, groups); });
  return 0;
}
