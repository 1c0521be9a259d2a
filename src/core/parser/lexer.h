// The lexer: source code points to tokens, always ending with one EOF token.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ast/token.h"
#include "core/result.h"

namespace mora {

// A code point that can be part of a word: Unicode categories L, P, S or Nd, other than the ten
// single-character tokens ; , | @ ( ) { } [ ].
bool IsLiteral(char32_t c);

// Tokenizes the whole input; the error reads "line:col: message".
Result<std::vector<TokenRef>> Tokenize(std::u32string_view input);

}  // namespace mora
