#include "core/runtime/interpreter/prelude.h"

#include <gtest/gtest.h>

#include "core/parser/parser.h"
#include "core/utf8.h"

namespace mora {
namespace {

// The bodies are parsed only when first called, so a broken one would show only then.
TEST(Prelude, EveryBodyParses) {
  for (const PreludeStatement& s : preludeStatements()) {
    if (!s.body) continue;
    ParseResult parsed = Parse(fromUtf8(s.body));
    EXPECT_TRUE(parsed) << s.name << ": " << parsed.error().msg;
  }
}

}  // namespace
}  // namespace mora
