// The interpreter's shortcuts against the general paths beside them: an infix operator against
// its command called by name, and Sort with the built-in Compare against the same comparison
// made through a user definition. Each pair must agree on every value, however odd.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "core/number.h"
#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"

namespace mora {
namespace {

// Texts where numbers and texts have their edges: signed zeros, NaN, infinities, the empty
// text, letter case, and texts that read as numbers only in some forms.
const char* const kTexts[] = {
    "-0",    "0",           "+0",      "NaN",    "Inf",    "-Inf", "",       "abc",   "ABC",
    "Abc",   "b",           "B",       "1",      "-2.5",   "10",   "9",      "1e308", "0x1p4",
    "1_000", "stra\u00dfe", "STRASSE", "\u00e9", "\u00c9", " ",    "-1e-400"};

class FastPathsTest : public ::testing::Test {
 protected:
  std::unique_ptr<State> st = NewState();

  // The value of a script, or its failure text after "failed: ".
  std::string outcome(std::string_view source) {
    ExecResult r = st->Execute(fromUtf8(source));
    if (r.error) return "failed: " + r.error->String();
    return r.value->Repr();
  }

  void run(std::string_view source) {
    ExecResult r = st->Execute(fromUtf8(source));
    ASSERT_FALSE(r.error) << source << ": " << r.error->String();
  }

  // Binds $v0, $v1, ... to the texts, then to a list and a map; returns how many there are.
  int bindOperands() {
    int n = 0;
    for (const char* text : kTexts) {
      st->setGlobal("v" + std::to_string(n++), Value::newString(text));
    }
    run("$v" + std::to_string(n++) + " = [\"1\", \"a\"]");
    run("$v" + std::to_string(n++) + " = (New-Map :A: 1)");
    return n;
  }
};

TEST_F(FastPathsTest, EveryOperatorGivesWhatItsCommandGives) {
  struct Operator {
    const char* symbol;
    const char* command;
  };
  const Operator operators[] = {
      {"+", "Add"},
      {"-", "Sub"},
      {"*", "Mul"},
      {"/", "Div"},
      {"%", "Mod"},
      {"^", "Pow"},
      {"~", "String-Concat"},
      {"<", "Less-Than"},
      {">", "Greater-Than"},
      {"<=", "Less-Than/Equals"},
      {">=", "Greater-Than/Equals"},
      {"==", "Equals"},
      {"!=", "Not-Equals"},
  };
  const int n = bindOperands();
  for (int a = 0; a < n; ++a) {
    const std::string left = "$v" + std::to_string(a);
    EXPECT_EQ(outcome("! " + left), outcome("Not " + left)) << left;
    for (int b = 0; b < n; ++b) {
      const std::string right = "$v" + std::to_string(b);
      for (const Operator& op : operators) {
        const std::string command = std::string(op.command) + " " + left + " " + right;
        const std::string infix = left + " " + op.symbol + " " + right;
        EXPECT_EQ(outcome(infix), outcome(command))
            << outcome(left) << " " << op.symbol << " " << outcome(right);
        // As a condition, where comparisons give their answer without a value.
        EXPECT_EQ(outcome("if (" + infix + ") { \"then\" } else { \"else\" }"),
                  outcome("if (" + command + ") { \"then\" } else { \"else\" }"))
            << outcome(left) << " " << op.symbol << " " << outcome(right);
      }
    }
  }
}

TEST_F(FastPathsTest, SortWithTheBuiltInCompareGivesWhatADefinitionGives) {
  std::string items, rows;
  int i = 0;
  for (const char* text : kTexts) {
    const std::string quoted = std::string("\"") + text + "\"";
    items += (i > 0 ? ", " : "") + quoted;
    rows += (i > 0 ? ", [" : "[") + quoted + ", " + std::to_string(i) + "]";
    ++i;
  }
  run("$items = [" + items + "]");
  run("$t = (New-Table [\"k\", \"i\"] [" + rows + "])");
  run("def viaDefinition { Compare ::$args ::$params }");
  const char* const options[] = {"",
                                 ":IgnoreCase",
                                 ":Strings",
                                 ":Strings :IgnoreCase",
                                 ":Reverse",
                                 ":Strings :Reverse",
                                 ":Strings :IgnoreCase :Reverse",
                                 ":IgnoreCase :Reverse"};
  for (const char* opts : options) {
    const std::string general = outcome(std::string("Sort $items viaDefinition ") + opts);
    ASSERT_EQ(general.rfind("failed: ", 0), std::string::npos) << general;
    EXPECT_EQ(outcome(std::string("Sort $items ") + opts), general) << opts;
    EXPECT_EQ(outcome(std::string("Sort $items Compare ") + opts), general) << opts;
    EXPECT_EQ(outcome(std::string("Sort $items cmp ") + opts), general) << opts;
    EXPECT_EQ(outcome(std::string("Table-Get (Sort $t k ") + opts + ") i"),
              outcome(std::string("Table-Get (Sort $t k viaDefinition ") + opts + ") i"))
        << opts;
  }
}

// Whole-number remainders are taken without fmod and large whole results write their text
// when first read: both must give the general routines' texts, signed zeros included.
TEST_F(FastPathsTest, WholeNumberResultsAreWhatTheGeneralRoutinesGive) {
  // clang-format off
  const double numbers[] = {0,           -0.0,        1,          -1,           7,
                            -7,          16807,       2147483647, -2147483647,  999999,
                            1000000,     -1000000,    123456789,  1e14 + 1,     -1e14 - 3,
                            9007199254740991.0, -9007199254740991.0, 4.5, -0.5};
  // clang-format on
  for (double a : numbers) {
    for (double b : numbers) {
      const std::string operands = formatNumber(a) + " " + formatNumber(b);
      const double remainder = b == 0 ? HUGE_VAL : std::fmod(a, b);
      EXPECT_EQ(outcome("Mod " + operands), formatNumber(remainder)) << operands;
      EXPECT_EQ(outcome("Mul " + operands), formatNumber(a * b)) << operands;
      EXPECT_EQ(outcome("Sub " + operands), formatNumber(a - b)) << operands;
    }
  }
}

}  // namespace
}  // namespace mora
