// The parser: tokens to a syntax tree by recursive descent, and the "is this input unfinished"
// question the interactive shell asks before running it.
#pragma once

#include <string>
#include <string_view>

#include "core/ast/node.h"
#include "core/result.h"

namespace mora {

struct ParseError {
  std::string msg;            // "line:col: message"
  bool isIncomplete = false;  // more input could make the text valid
};

// Deepest bracket/block nesting the parser accepts; deeper input is a syntax error.
constexpr int kMaxParseDepth = 1000;

// A Block node, or the first error (lexer errors come back with isIncomplete false).
using ParseResult = Result<NodeRef, ParseError>;

ParseResult Parse(std::u32string_view source);
bool IsIncomplete(std::u32string_view source);

}  // namespace mora
