// Template filling with any template text, a few positional values (fewer than some templates
// ask for) and a few named ones.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/builtins/strings_format.h"
#include "core/utf8.h"

namespace {

struct Fixture {
  std::vector<mora::ValueRef> values;
  mora::Params named;

  Fixture() {
    values = {mora::Value::newString("first"), mora::NewNumber(2.5),
              mora::Value::newList({mora::Value::newString("a"), mora::Value::newString("")}),
              mora::Value::newString("$%${Name}$$")};
    named.set("Name", mora::Value::newString("named"));
    named.set("N", mora::NewInteger(-7));
    named.set("Empty", mora::Value::newString(""));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Fixture fixture;
  const std::u32string tmpl =
      mora::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  // Templates use up the values in order; vary how many there are from the input's length.
  const size_t count = size % (fixture.values.size() + 1);
  const std::span<const mora::ValueRef> values(fixture.values.data(), count);
  mora::formatString(tmpl, values, fixture.named);
  return 0;
}
