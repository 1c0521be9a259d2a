#include "core/parser/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"

namespace mora {
namespace {

// A literal token as written: $name for a variable, "text" for a string, bare for a word.
std::string literal(const Token& t) {
  // A single-quoted text is a word to the lexer, so 'my cmd' prints without quotes and looks like
  // two words in the expected output.
  std::string out = t.Flag ? "b" : "";
  if (t.Tag == TokenTag::Variable) return out.append("$").append(t.utf8());
  if (t.Tag == TokenTag::String) return out.append("\"").append(t.utf8()).append("\"");
  return out.append(t.utf8());
}

// A tree as "(Kind tokens... A B C L... named...)"; a Literal node prints as its token.
std::string sexpr(const NodeRef& node) {
  // Parts print in a fixed field order, not in source order. That is why an else block appears
  // before the elif branches, and the foreach variables before the expression they run over. The
  // function recurses once per tree level.
  if (node->Tag == NodeTag::Literal) return literal(*node->T);
  std::string out = "(";
  out += nodeTagName(node->Tag);
  auto add = [&out](const std::string& part) { out.append(" ").append(part); };
  for (const TokenRef& t : {node->T, node->T2}) {
    if (t) add(literal(*t));
  }
  for (const auto& t : node->TL) add(literal(*t));
  for (const NodeRef& child : {node->A, node->B, node->C}) {
    if (child) add(sexpr(child));
  }
  for (const auto& child : node->L) add(sexpr(child));
  for (const auto& [name, value] : node->M) {
    add(":" + name);
    // A flag has a name but a null value, so it prints as :Force, while a parameter prints as
    // :Pattern=$p.
    if (value) out.append("=").append(sexpr(value));
  }
  return out + ")";
}

std::string parse(const std::string& source) {
  ParseResult r = Parse(fromUtf8(source));
  if (r) return sexpr(r.value());
  std::string out = "error " + r.error().msg;
  return r.error().isIncomplete ? out + " (incomplete)" : out;
}

struct Case {
  std::string in;
  std::string out;
};

// A statement that starts with a word is a call and takes the rest as arguments, while numbers,
// variables and double-quoted strings stand alone: 5 6 is two statements. Text that is no valid
// number, such as 1e400, is a command name. Spaces decide about operators: ls - l subtracts and ls
// -l passes an argument. Named arguments print after the positional ones, and a later :a: 2
// replaces an earlier :a.
TEST(Parser, StatementsAndCalls) {
  const Case cases[] = {
      {"", "(Block)"},
      {"\n\n\n", "(Block)"},
      {"a b c", "(Block (Call a b c))"},
      {"5 6", "(Block 5 6)"},
      {"a; b;;\n\n c", "(Block (Call a) (Call b) (Call c))"},
      {"a\nb", "(Block (Call a) (Call b))"},
      {".5\n5.\n-1.5\n1e3\n0x1p4\nInf", "(Block .5 5. -1.5 1e3 0x1p4 Inf)"},
      {"1__0\n1e400\n0x10\n12px", "(Block (Call 1__0) (Call 1e400) (Call 0x10) (Call 12px))"},
      {"$x \"s\" 'a b' b\"y\"", "(Block $x \"s\" (Call a b b\"y\"))"},
      {"echo 1 + 2", "(Block (Call echo (Add 1 2)))"},
      {"ls - l", "(Block (Sub ls l))"},
      {"ls -l", "(Block (Call ls -l))"},
      {"echo :force :pattern: $p ::$args", "(Block (Call echo (Spread $args) :Force :Pattern=$p))"},
      {"echo :a x :b :a: 2", "(Block (Call echo x :A=2 :B))"},
      {"echo (ls -l) [1] @{ a }",
       "(Block (Call echo (Call ls -l) (List 1) (Lambda (Block (Call a)))))"},
      {"$x = ls -l | sort", "(Block (Assign $x (Pipeline (Call ls -l) (Call sort))))"},
      {"$x=5", "(Block $x=5)"},
      {"use lib.mora $p (a) [b] @{ }",
       "(Block (Use lib.mora $p (Call a) (List (Call b)) (Lambda (Block))))"},
      {"use", "(Block (Use))"},
      {"'my cmd' x", "(Block (Call my cmd x))"},
      {"echo \ufffd", "(Block (Call echo \ufffd))"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.in), c.out) << c.in;
}

// The % operator binds no tighter than minus, so 10 - 4 % 3 is (10 - 4) % 3. Arithmetic and
// comparisons group to the left, || and && to the right. A spaced ! applies before ^, but !x
// without a space is a word. Line feeds inside parentheses don't end the expression.
TEST(Parser, OperatorsAndPrecedence) {
  const Case cases[] = {
      {"1 + 2 * 3", "(Block (Add 1 (Mul 2 3)))"},
      {"10 - 4 % 3", "(Block (Mod (Sub 10 4) 3))"},
      {"8 / 4 * 2", "(Block (Mul (Div 8 4) 2))"},
      {"2 ^ 3", "(Block (Pow 2 3))"},
      {"-2 ^ 2 * 3", "(Block (Mul (Pow -2 2) 3))"},
      {"$a || $b || $c", "(Block (Or $a (Or $b $c)))"},
      {"$a||$b", "(Block (Or $a $b))"},
      {"$a && $b && $c", "(Block (And $a (And $b $c)))"},
      {"$a || $b && $c", "(Block (Or $a (And $b $c)))"},
      {"$a == $b == $c", "(Block (Eq (Eq $a $b) $c))"},
      {"$a != $b == $c", "(Block (Eq (NotEq $a $b) $c))"},
      {"$a ~ $b == $c", "(Block (Eq (Concat $a $b) $c))"},
      {"1 < 2 > 3 <= 4 >= 5", "(Block (GreaterEq (LessEq (Greater (Less 1 2) 3) 4) 5))"},
      {"$a ~ 1 + 2 < 3", "(Block (Concat $a (Less (Add 1 2) 3)))"},
      {"! $x", "(Block (Not $x))"},
      {"! !x", "(Block (Not !x))"},
      {"! $x ^ 2", "(Block (Pow (Not $x) 2))"},
      {"2 ^ (3 ^ 2)", "(Block (Pow 2 (Pow 3 2)))"},
      {"(1 +\n 2\n * 3\n)", "(Block (Add 1 (Mul 2 3)))"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.in), c.out) << c.in;
}

// Line feeds are skipped inside parentheses, even within a nested lambda body: in (@{ a\n b }) the
// b becomes an argument of a instead of a second call. A trailing comma adds no list element, and
// try takes in the whole pipeline after it.
TEST(Parser, PipelinesListsAndBrackets) {
  const Case cases[] = {
      {"ls | sort name | head", "(Block (Pipeline (Call ls) (Call sort name) (Call head)))"},
      {"ls |\n\n sort", "(Block (Pipeline (Call ls) (Call sort)))"},
      {"$x | sort", "(Block (Pipeline $x (Call sort)))"},
      {"(ls\n| sort)", "(Block (Pipeline (Call ls) (Call sort)))"},
      {"[]", "(Block (List))"},
      {"[1, 2, ]", "(Block (List 1 2))"},
      {"[\n1,\n2\n]", "(Block (List 1 2))"},
      {"[ls -l, [], [[3]]]", "(Block (List (Call ls -l) (List) (List (List 3))))"},
      {"(@{ a\n b })", "(Block (Lambda (Block (Call a b))))"},
      {"try ls | sort", "(Block (Try (Pipeline (Call ls) (Call sort))))"},
      {"@$a $b { $a }", "(Block (Lambda $a $b (Block $a)))"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.in), c.out) << c.in;
}

// A condition runs up to the opening brace and may be a pipeline. The while condition may be left
// out, and then no child is printed for it. A return needs a semicolon or line feed before the
// closing brace when it has no value.
TEST(Parser, ControlStatements) {
  const Case cases[] = {
      {"if $x { }", "(Block (If $x (Block)))"},
      {"if $x { a } elif $y { b } elif $z { c } else { d }",
       "(Block (If $x (Block (Call a)) (Block (Call d)) (If $y (Block (Call b)))"
       " (If $z (Block (Call c)))))"},
      {"if ls | has? x {\n a\n}",
       "(Block (If (Pipeline (Call ls) (Call has? x)) (Block (Call a))))"},
      {"foreach $l; $x { $x }", "(Block (Foreach $x $l (Block $x)))"},
      {"foreach $m; $k, $v { }", "(Block (Foreach $k $v $m (Block)))"},
      {"foreach ls; $f { }", "(Block (Foreach $f (Call ls) (Block)))"},
      {"while { break; continue }", "(Block (While (Block (Break) (Continue))))"},
      {"while $i < 3 { }", "(Block (While (Less $i 3) (Block)))"},
      {"def f $a $b { return $a }", "(Block (Def f $a $b (Block (Return $a))))"},
      {"def 'my def' { return; }", "(Block (Def my def (Block (Return))))"},
      {"def f {\n return\n}", "(Block (Def f (Block (Return))))"},
      {"return", "(Block (Return))"},
      {"return ls | sort", "(Block (Return (Pipeline (Call ls) (Call sort))))"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.in), c.out) << c.in;
}

TEST(Parser, CallFlagMarksWholeStatementsAndLiteralFlagMarksWords) {
  ParseResult r = Parse(U"ls\necho (pwd) w \"s\"\n$x = date");
  ASSERT_TRUE(r) << r.error().msg;
  const auto& stmts = r.value()->L;
  EXPECT_TRUE(stmts[0]->F);
  EXPECT_TRUE(stmts[0]->L.empty() && stmts[0]->M.empty());
  EXPECT_TRUE(stmts[1]->F);
  EXPECT_FALSE(stmts[1]->L[0]->F);  // (pwd)
  EXPECT_TRUE(stmts[1]->L[1]->F);   // w
  EXPECT_FALSE(stmts[1]->L[2]->F);  // "s"
  EXPECT_FALSE(stmts[2]->A->F);     // date as an assigned value
}

// Positions come from the offending token, so a single mark is reported one column further: a lone
// ; gives 1:2. A missing closing bracket counts as incomplete even if another token stands in its
// place, as in [1 2], but a missing { does not. An else on a new line is not joined to its if.
TEST(Parser, SyntaxErrorsWithPositions) {
  const Case cases[] = {
      {";", "error 1:2: expected expression"},
      {"\n; a", "error 2:2: expected expression"},
      {"}", "error 1:2: expected expression"},
      {"2 ^ 3 ^ 2", "error 1:7: expected expression"},
      {"a ~ b ~ c", "error 1:7: expected expression"},
      {"! ! x", "error 1:3: expected expression"},
      {"$x\n= 5", "error 2:1: expected expression"},
      {"[\n]", "error 2:2: expected expression"},
      {"(ls", "error 1:4: expected ) (incomplete)"},
      {"(a b c]", "error 1:8: expected ) (incomplete)"},
      {"[1 2]", "error 1:4: expected ] (incomplete)"},
      {"[1,\n2", "error 2:2: expected ] (incomplete)"},
      {"if $x\n{ }", "error 1:7: expected {"},
      {"while $x", "error 1:9: expected {"},
      {"if $x { a", "error 1:10: expected } (incomplete)"},
      {"if $x { a }\nelse { b }", "error 2:1: expected expression"},
      {"ls |", "error 1:5: expected command call after |, but got end-of-input (incomplete)"},
      {"ls |\n", "error 2:1: expected command call after |, but got end-of-input (incomplete)"},
      {"ls | 5", "error 1:7: expected command call after |"},
      {"ls | $x\n", "error 1:9: expected command call after |"},
      {"foreach $l $x { }", "error 1:12: expected ; after foreach expression"},
      {"foreach $l; x { }", "error 1:13: expected variable"},
      {"foreach $l; $k, x { }", "error 1:17: expected variable"},
      {"def if { }", "error 1:5: expected definition name"},
      {"def \"f\" { }", "error 1:5: expected definition name"},
      {"def f { return }", "error 1:17: expected expression"},
      {"a\n\n  )", "error 3:4: expected expression"},
      {"echo 'abc", "error 1:6: unterminated string literal"},
      {std::string("a\0", 2), "error 1:2: unrecognized input: 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.in), c.out) << c.in;
}

TEST(Parser, IncompleteInput) {
  const std::pair<std::string, bool> cases[] = {
      {"", false},           {"\n", false},           {"# note", false},
      {"ls", false},         {"ls |", true},          {"ls |\n", true},
      {"if $x {", true},     {"if $x {\n a\n", true}, {"def f {\n if 1 { a }\n", true},
      {"a;", true},          {"echo 1,", true},       {"(", true},
      {"[1,\n", true},       {"(a b", true},          {"[1 2]", true},
      {"ls | 5", false},     {"2 ^ 3 ^ 2", false},    {"if $x\n{", true},
      {"if $x\n{ }", false}, {"\"abc", false},        {"`abc\n", false},
  };
  for (const auto& [in, incomplete] : cases) {
    EXPECT_EQ(IsIncomplete(fromUtf8(in)), incomplete) << in;
  }
}

// Gives an empty string when n is zero or negative.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Parser, NestingUpToTheLimitParses) {
  std::string deep = repeat("(", kMaxParseDepth) + "1" + repeat(")", kMaxParseDepth);
  ParseResult r = Parse(fromUtf8(deep));
  ASSERT_TRUE(r) << r.error().msg;
  EXPECT_EQ(sexpr(r.value()), "(Block 1)");
  std::string tooDeep = "(" + deep + ")";
  EXPECT_EQ(parse(tooDeep), "error 1:1002: nesting too deep");
}

TEST(Parser, DeepNestingFailsCleanly) {
  const std::string cases[] = {
      repeat("(", 100000),
      repeat("[", 100000),
      repeat("@{ ", 100000),
      repeat("if 1 { ", 100000),
      repeat("try ", 100000) + "ls",
      repeat("$a || ", 100000) + "$a",
      repeat("$a && ", 100000) + "$a",
  };
  for (const auto& in : cases) {
    ParseResult r = Parse(fromUtf8(in));
    ASSERT_FALSE(r) << in.substr(0, 10);
    EXPECT_NE(r.error().msg.find(": nesting too deep"), std::string::npos) << r.error().msg;
    EXPECT_FALSE(r.error().isIncomplete);
  }
}

}  // namespace
}  // namespace mora
