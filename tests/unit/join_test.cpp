// List-Join writes each piece into its place in the result, short ones without memcpy: every
// length of piece and separator around the sizes it copies by must give the plain
// concatenation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"

namespace mora {
namespace {

std::string textOfLength(size_t n, char first) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

TEST(Join, EveryLengthOfPieceAndSeparatorGivesTheConcatenation) {
  auto st = NewState();
  for (size_t sepLength = 0; sepLength <= 20; ++sepLength) {
    const std::string sep = textOfLength(sepLength, 'A');
    std::string items, expected;
    for (size_t n = 0; n <= 20; ++n) {
      const std::string piece = textOfLength(n, 'a');
      items += (n > 0 ? ", \"" : "\"") + piece + "\"";
      expected += (n > 0 ? sep : "") + piece;
    }
    ExecResult r = st->Execute(fromUtf8("List-Join [" + items + "] \"" + sep + "\""));
    ASSERT_FALSE(r.error) << r.error->String();
    EXPECT_EQ(r.value->ToString(), expected) << "separator of " << sepLength;
  }
}

}  // namespace
}  // namespace mora
