#include "core/parser/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf8.h"

namespace mora {
namespace {

// One token as "Kind:text@line:col" ("Kind@line:col" without text); a byte string gets a
// "b" before its kind. A line feed text is left out, it is always the same.
std::string describe(const Token& t) {
  std::string out = t.Flag ? "b" : "";
  out += tokenTagName(t.Tag);
  if (!t.Text.empty() && t.Tag != TokenTag::Newline) out.append(":").append(t.utf8());
  out.append("@").append(std::to_string(t.Pos.Line));
  out.append(":").append(std::to_string(t.Pos.Col));
  return out;
}

std::string lex(const std::string& input) {
  auto tokens = Tokenize(fromUtf8(input));
  if (!tokens) return "error " + tokens.error();
  std::string out;
  for (const auto& t : tokens.value()) {
    if (!out.empty()) out += ' ';
    out += describe(*t);
  }
  return out;
}

struct Case {
  std::string in;
  std::string out;
};

TEST(Lexer, TokenKindsTextsAndPositions) {
  const Case cases[] = {
      {"", "EOF@1:1"},
      {"  # comment", "EOF@1:12"},
      {"a+b", "Word:a+b@1:1 EOF@1:4"},
      {"a + b", "Word:a@1:1 +@1:3 Word:b@1:5 EOF@1:6"},
      {"1.5e3 -4 *.txt C:\\dir Get-Location",
       "Word:1.5e3@1:1 Word:-4@1:7 Word:*.txt@1:10 Word:C:\\dir@1:16 "
       "Word:Get-Location@1:23 EOF@1:35"},
      {"$x-1 $_:1 $a.b", "Variable:x-1@1:1 Variable:_:1@1:6 Variable:a.b@1:11 EOF@1:15"},
      {"$ a", "Word:$@1:1 Word:a@1:3 EOF@1:4"},
      {": a", "Word::@1:1 Word:a@1:3 EOF@1:4"},
      {":force :pattern: ::$l",
       "Flag:Force@1:1 Param:Pattern@1:8 ::@1:18 Variable:l@1:20 EOF@1:22"},
      {":a:b", "Param:A@1:1 Word:b@1:4 EOF@1:5"},
      {":\u00e9t\u00e9", "Flag:\u00c9t\u00e9@1:1 EOF@1:5"},
      {":\u00dfe", "Flag:\u00dfe@1:1 EOF@1:4"},
      {"a#b #c\nd", "Word:a#b@1:1 Newline@1:8 Word:d@2:1 EOF@2:2"},
      {"a;b", "Word:a@1:1 ;@1:3 Word:b@1:3 EOF@1:4"},
      {"(\n) [x]{}@,",
       "(@1:2 Newline@1:3 )@2:2 [@2:4 Word:x@2:4 ]@2:6 {@2:7 }@2:8 @@2:9 ,@2:10 EOF@2:10"},
      {"ls | sort", "Word:ls@1:1 |@1:5 Word:sort@1:6 EOF@1:10"},
      {"$a||$b ||| x", "Variable:a@1:1 ||@1:3 Variable:b@1:5 ||@1:8 |@1:11 Word:x@1:12 EOF@1:13"},
      {"use if elif else foreach while break continue def return try",
       "use@1:1 if@1:5 elif@1:8 else@1:13 foreach@1:18 while@1:26 break@1:32 continue@1:38 "
       "def@1:47 return@1:51 try@1:58 EOF@1:61"},
      {"+ - * / % ^ ~ && < > <= >= = == != !",
       "+@1:1 -@1:3 *@1:5 /@1:7 %@1:9 ^@1:11 ~@1:13 &&@1:15 <@1:18 >@1:20 <=@1:22 >=@1:25 "
       "=@1:28 ==@1:30 !=@1:33 !@1:36 EOF@1:37"},
      {"If +5 ==x !x", "Word:If@1:1 Word:+5@1:4 Word:==x@1:7 Word:!x@1:11 EOF@1:13"},
      {"'a b' \"a b\"", "Word:a b@1:1 String:a b@1:7 EOF@1:12"},
      {"b\"x\" b'y' b bx", "bString:x@1:2 bWord:y@1:7 Word:b@1:11 Word:bx@1:13 EOF@1:15"},
      {"`a\\n\nb` x", "String:a\\n\nb@1:1 Word:x@2:4 EOF@2:5"},
      {"\"\\x41\\s\\\\\\\"\\'\"", "String:A \\\"'@1:1 EOF@1:15"},
      {"\"\\xe9\"", "String:\u00e9@1:1 EOF@1:7"},
      {"a\tb\vc\fd\u00a0e\u3000f\u2003g\u0085h",
       "Word:a@1:1 Word:b@1:3 Word:c@1:5 Word:d@1:7 Word:e@1:9 Word:f@1:11 Word:g@1:13 "
       "Word:h@1:15 EOF@1:16"},
      {"\ufffd \U0001F600", "Word:\ufffd@1:1 Word:\U0001F600@1:3 EOF@1:4"},
  };
  for (const auto& c : cases) EXPECT_EQ(lex(c.in), c.out) << c.in;
}

TEST(Lexer, EscapesGiveTheirCodePoints) {
  auto tokens = Tokenize(U"\"\\a\\b\\e\\n\\r\\t\\xff\\x00\"");
  ASSERT_TRUE(tokens) << tokens.error();
  EXPECT_EQ(tokens.value()[0]->Text, std::u32string(U"\a\b\x1b\n\r\t\xff\0", 8));
}

TEST(Lexer, CarriageReturnIsWhiteSpaceOutsideStringsOnly) {
  auto crlfTokens = Tokenize(U"a b\r\n\"c\rd\"\r\n");
  auto lfTokens = Tokenize(U"a b\n\"c\rd\"\n");
  ASSERT_TRUE(crlfTokens && lfTokens);
  const std::vector<TokenRef>& crlf = crlfTokens.value();
  const std::vector<TokenRef>& lf = lfTokens.value();
  ASSERT_EQ(crlf.size(), lf.size());
  for (size_t i = 0; i < lf.size(); ++i) {
    EXPECT_EQ(crlf[i]->Tag, lf[i]->Tag);
    EXPECT_EQ(crlf[i]->Text, lf[i]->Text);
  }
  EXPECT_EQ(lf[3]->Text, U"c\rd");
}

// An unterminated string is reported at its opening quote, even when the input ends lines later.
// An unknown escape is reported just past its letter, and a malformed \x at the first character
// that is not a hex digit. Unrecognized characters are shown as decimal code points, so U+0301
// reads 769. A zero character is refused even in a comment, and inside quotes it counts as the end
// of the string.
TEST(Lexer, ErrorsWithPositions) {
  const Case cases[] = {
      {"\"abc\nx\"", "error 1:1: unterminated string literal"},
      {"x 'abc", "error 1:3: unterminated string literal"},
      {"a\n  `abc\n", "error 2:3: unterminated string literal"},
      {"\"abc\\", "error 1:1: unterminated string literal"},
      {std::string("\"a\0b\"", 5), "error 1:1: unterminated string literal"},
      {"\"\\q\"", "error 1:4: unknown escape sequence"},
      {"x \"\\x4\"", "error 1:7: malformed \\x escape sequence"},
      {"\"\\xg0\"", "error 1:4: malformed \\x escape sequence"},
      {"a \u0301", "error 1:3: unrecognized input: 769"},
      {"x\u00b2", "error 1:2: unrecognized input: 178"},
      {"a\u200bb", "error 1:2: unrecognized input: 8203"},
      {std::string("a\0b", 3), "error 1:2: unrecognized input: 0"},
      {std::string("# c\0x", 5), "error 1:4: unrecognized input: 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(lex(c.in), c.out) << c.in;
}

TEST(Lexer, AnUnfinishedQuoteFailsWhereItOpens) {
  ASSERT_TRUE(Tokenize(U"a b"));
  auto tokens = Tokenize(U"a 'b");
  ASSERT_FALSE(tokens);
  EXPECT_EQ(tokens.error().substr(0, 4), "1:3:");
}

TEST(Lexer, LiteralCharacters) {
  for (char32_t c = 0x21; c < 0x7f; ++c) {
    bool single = std::u32string_view(U";,|@(){}[]").find(c) != std::u32string_view::npos;
    EXPECT_EQ(IsLiteral(c), !single) << static_cast<uint32_t>(c);
  }
  const char32_t literal[] = {U'\u00e9', U'\u0663', U'\u00ab', U'\u20ac', 0xFFFD, 0x1F600};
  for (char32_t c : literal) EXPECT_TRUE(IsLiteral(c)) << static_cast<uint32_t>(c);
  const char32_t notLiteral[] = {U' ', U'\t', U'\n',  0,      0x7f,   0xa0,    0xb2,
                                 0xbd, 0x301, 0x200b, 0x3000, 0xD800, 0x110000};
  for (char32_t c : notLiteral) EXPECT_FALSE(IsLiteral(c)) << static_cast<uint32_t>(c);
}

TEST(Lexer, TenMegabyteLineTokenizes) {
  std::u32string word(99, U'w');
  std::u32string input;
  while (input.size() < 10'000'000) input += word + U' ';
  input += std::u32string(10'000'000, U'x');
  auto result = Tokenize(input);
  ASSERT_TRUE(result) << result.error();
  const std::vector<TokenRef>& tokens = result.value();
  EXPECT_EQ(tokens.size(), 100'000u + 2);
  EXPECT_EQ(tokens[tokens.size() - 2]->Text.size(), 10'000'000u);
  EXPECT_EQ(tokens.back()->Pos.Col, input.size() + 1);
}

}  // namespace
}  // namespace mora
