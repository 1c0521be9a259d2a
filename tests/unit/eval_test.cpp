#include "core/runtime/interpreter/code.h"

#include <gtest/gtest.h>

#include <string>

#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"

namespace mora {
namespace {

std::string resultOf(State& st, const std::string& source) {
  ExecResult r = st.Execute(fromUtf8(source));
  return r.error ? "error: " + r.error->String() : r.value->ToString();
}

// The parser reads `a + b + c ...` in a loop into operators nested in their left operands as
// deep as the chain is long; evaluating and dropping such a chain must not take the stack
// that deep (this test runs on an ordinary thread's stack).
TEST(Evaluator, LongOperatorChainsTakeNoStackPerOperator) {
  auto st = NewState();
  constexpr int kTerms = 100000;
  std::string sum = "1", mixed = "0";
  int mixedValue = 0;
  for (int i = 1; i < kTerms; ++i) {
    sum += " + 1";
    mixed += i % 2 ? " + 2" : " - 1";
    mixedValue += i % 2 ? 2 : -1;
  }
  EXPECT_EQ(resultOf(*st, sum), std::to_string(kTerms));
  EXPECT_EQ(resultOf(*st, mixed), std::to_string(mixedValue));
  std::string equalities = "\"a\"";
  for (int i = 1; i < kTerms; ++i) equalities += " == y";
  EXPECT_EQ(resultOf(*st, equalities), "");
}

TEST(Evaluator, OperatorChainsKeepTheirOrderAndFailures) {
  auto st = NewState();
  ASSERT_FALSE(st->Execute(U"def t $x { $log = $log ~ $x; return 1 }; $log = \"\"").error);
  EXPECT_EQ(resultOf(*st, "(t a) + (t b) * (t c) - (t d) + ((t e) + (t f) + (t g)) ~ (t h)"), "41");
  EXPECT_EQ(resultOf(*st, "$log"), "abcdefgh");
  EXPECT_EQ(resultOf(*st, "1 + 2 + (pop []) + 3"), "error: List-Pop: list is empty");
  EXPECT_EQ(resultOf(*st, "def f { return (1 + 2 + (pop []) + 3) }; f"),
            "error: f: List-Pop: list is empty");
  EXPECT_EQ(resultOf(*st, "-0 + -0 - 0"), "0");
}

}  // namespace
}  // namespace mora
