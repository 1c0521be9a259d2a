// Tokens: what the lexer makes and the parser and evaluator read.
#pragma once

#include <cstdint>
#include <string>

#include "core/ast/name_table.h"
#include "core/rc.h"

namespace mora {

// Every token kind, in number order, with its name (the one list that tags, names and the
// lexer's keyword table are made from).
#define MORA_TOKEN_KINDS(X) \
  X(EOF_, "EOF")            \
  X(Newline, "Newline")     \
  X(Semicolon, ";")         \
  X(Comma, ",")             \
  X(Pipe, "|")              \
  X(At, "@")                \
  X(Use, "use")             \
  X(If, "if")               \
  X(Elif, "elif")           \
  X(Else, "else")           \
  X(Foreach, "foreach")     \
  X(While, "while")         \
  X(Break, "break")         \
  X(Continue, "continue")   \
  X(Def, "def")             \
  X(Return, "return")       \
  X(Try, "try")             \
  X(Variable, "Variable")   \
  X(Flag, "Flag")           \
  X(Param, "Param")         \
  X(Spread, "::")           \
  X(Word, "Word")           \
  X(String, "String")       \
  X(LParen, "(")            \
  X(RParen, ")")            \
  X(LBrace, "{")            \
  X(RBrace, "}")            \
  X(LBracket, "[")          \
  X(RBracket, "]")          \
  X(Plus, "+")              \
  X(Minus, "-")             \
  X(Star, "*")              \
  X(Slash, "/")             \
  X(Percent, "%")           \
  X(Caret, "^")             \
  X(Tilde, "~")             \
  X(OrOr, "||")             \
  X(AndAnd, "&&")           \
  X(Less, "<")              \
  X(Greater, ">")           \
  X(LessEq, "<=")           \
  X(GreaterEq, ">=")        \
  X(Assign, "=")            \
  X(EqEq, "==")             \
  X(NotEq, "!=")            \
  X(Bang, "!")

enum class TokenTag : uint8_t {
#define X(kind, name) kind,
  MORA_TOKEN_KINDS(X)
#undef X
};

// The display name of a kind: the keyword or sign itself, or the kind's name.
const char* tokenTagName(TokenTag tag);

struct Pos {
  uint64_t Line = 1;
  uint64_t Col = 1;
};

// Tokens are shared by the syntax trees and definitions made from them, which outlive the input.
struct Token : RefCounted {
  TokenTag Tag = TokenTag::EOF_;
  std::u32string Text;  // code points; empty for kinds without text
  ::mora::Pos Pos;
  bool Flag = false;  // a byte-string literal (b"..." or b'...')

  // The text as UTF-8 (names of variables, commands and parameters), made once on first use
  // since the evaluator asks for it every time it runs the token.
  const std::string& utf8() const { return haveUtf8_ ? utf8_ : makeUtf8(); }
  // The interned number of that text (variable names), likewise made once.
  NameId nameId() const { return haveNameId_ ? nameId_ : makeNameId(); }

 private:
  const std::string& makeUtf8() const;
  NameId makeNameId() const;

  mutable std::string utf8_;
  mutable bool haveUtf8_ = false;
  mutable bool haveNameId_ = false;
  mutable NameId nameId_ = 0;
};

using TokenRef = Ref<Token>;

}  // namespace mora
