#include "core/parser/lexer.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <string>
#include <unordered_map>

#include "core/unicode.h"
#include "core/utf8.h"

namespace mora {

const std::string& Token::makeUtf8() const {
  // The result is stored in the token, so a later change to Text does not reach utf8_ until this
  // runs again.
  utf8_ = toUtf8(Text);
  haveUtf8_ = true;
  return utf8_;
}

NameId Token::makeNameId() const {
  nameId_ = internName(utf8());
  haveNameId_ = true;
  return nameId_;
}

namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr char32_t kBacktick = U'`';

const std::unordered_map<char32_t, TokenTag> singleCharTokens = {
    {U';', TokenTag::Semicolon}, {U',', TokenTag::Comma},  {U'|', TokenTag::Pipe},
    {U'@', TokenTag::At},        {U'(', TokenTag::LParen}, {U')', TokenTag::RParen},
    {U'{', TokenTag::LBrace},    {U'}', TokenTag::RBrace}, {U'[', TokenTag::LBracket},
    {U']', TokenTag::RBracket},
};

// Keywords and operator words share their spelling with the kind's display name, so the
// table is made from the kind list itself.
std::unordered_map<std::u32string, TokenTag> makeKeywordTokens() {
  std::unordered_map<std::u32string, TokenTag> table;
  auto addRange = [&table](TokenTag first, TokenTag last) {
    // Walks the enum by number, so the kinds from first to last must be contiguous, and a kind
    // inserted between them becomes a keyword as well.
    for (auto t = static_cast<uint8_t>(first); t <= static_cast<uint8_t>(last); ++t) {
      auto tag = static_cast<TokenTag>(t);
      table.emplace(fromUtf8(tokenTagName(tag)), tag);
    }
  };
  addRange(TokenTag::Use, TokenTag::Try);
  addRange(TokenTag::Plus, TokenTag::Bang);
  return table;
}

// Made when the first word is read: a run with no source text to read makes none.
const std::unordered_map<std::u32string, TokenTag>& keywordTokens() {
  static const std::unordered_map<std::u32string, TokenTag> table = makeKeywordTokens();
  return table;
}

bool isHexDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Needs a c that passed isHexDigit. The two tests suffice because digits sort before capitals and
// capitals before small letters: `F` fails both and gives 70 - 65 + 10 = 15.
int hexValue(char32_t c) {
  if (c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a') return static_cast<int>(c - U'a') + 10;
  return static_cast<int>(c - U'A') + 10;
}

class Lexer {
 public:
  explicit Lexer(std::u32string_view input) : input_(input) {}

  bool tokenize();
  std::vector<TokenRef>& tokens() { return tokens_; }
  const std::string& errorText() const { return error_; }

 private:
  bool atEnd() const { return pos_ >= input_.size(); }
  // Gives 0 past the end, which a real zero code point gives too; atEnd is what tells the two
  // apart.
  char32_t peek(size_t ahead = 0) const {
    return pos_ + ahead < input_.size() ? input_[pos_ + ahead] : 0;
  }
  void consume() {
    if (atEnd()) return;
    ++pos_;
    ++col_;
  }
  // Changes the counters but not pos_. The line feed must be consumed first; the other way round,
  // consume would put the new line's first character in column 2.
  void nextLine() {
    ++line_;
    col_ = 1;
  }
  void markStart() {
    startLine_ = line_;
    startCol_ = col_;
  }
  void append(TokenTag tag, std::u32string text = {}, bool flag = false);

  bool step();
  void skipComment();
  void lexNewline();
  void lexSingleChar(TokenTag tag);
  void lexSpread();
  void lexFlagOrParam();
  void lexVariable();
  void lexWord();
  std::u32string readLiteralRun();
  bool tokenize_string(bool escapes, bool flag);
  bool readEscape(std::u32string& text);
  bool readHexEscape(std::u32string& text);

  // error reports the current position, errort the start of the token. Both return false, so a
  // reader can report and give up in one statement.
  bool error(const std::string& msg) { return fail(line_, col_, msg); }
  bool errort(const std::string& msg) { return fail(startLine_, startCol_, msg); }
  bool fail(uint64_t line, uint64_t col, const std::string& msg) {
    error_ = fmt::format("{}:{}: {}", line, col, msg);
    return false;
  }

  // A view, so the caller's text must outlive the lexer.
  std::u32string_view input_;
  size_t pos_ = 0;
  uint64_t line_ = 1, col_ = 1;
  uint64_t startLine_ = 1, startCol_ = 1;
  std::vector<TokenRef> tokens_;
  std::string error_;
};

void Lexer::append(TokenTag tag, std::u32string text, bool flag) {
  auto tok = make<Token>();
  tok->Tag = tag;
  tok->Text = std::move(text);
  tok->Pos = {startLine_, startCol_};
  tok->Flag = flag;
  tokens_.push_back(std::move(tok));
}

bool Lexer::tokenize() {
  // A step that succeeds has to consume at least one code point, or this loop would not end.
  while (!atEnd()) {
    if (!step()) return false;
  }
  markStart();
  append(TokenTag::EOF_);
  return true;
}

// Reads one token (or skips white space or a comment) at the current position.
bool Lexer::step() {
  // The order of the tests matters. `||` must come before the single-character table, which holds
  // `|`. Quotes, `$`, `:` and `#` count as literal code points, so their cases must come before
  // the general word case; inside a word they are ordinary, and `a#b` is one word.
  char32_t c = peek();
  char32_t next = peek(1);
  if (c == U'#') {
    skipComment();
  } else if (c == kLineFeed) {
    lexNewline();
  } else if (isWhiteSpace(c)) {
    consume();
  } else if (c == U'|' && next == U'|') {
    // Two adjacent pipe signs are the "or" operator word, not two pipes.
    markStart();
    consume();
    consume();
    append(TokenTag::OrOr);
  } else if (auto single = singleCharTokens.find(c); single != singleCharTokens.end()) {
    lexSingleChar(single->second);
  } else if (c == U':' && next == U':') {
    lexSpread();
  } else if (c == U':' && IsLiteral(next)) {
    lexFlagOrParam();
  } else if (c == U'b' && (next == U'\'' || next == U'"')) {
    // tokenize_string expects to stand on the quote, so the prefix is consumed here and survives
    // just as the token's flag.
    consume();
    return tokenize_string(true, true);
  } else if (c == U'"' || c == U'\'') {
    return tokenize_string(true, false);
  } else if (c == kBacktick) {
    return tokenize_string(false, false);
  } else if (c == U'$' && IsLiteral(next)) {
    lexVariable();
  } else if (IsLiteral(c)) {
    lexWord();
  } else {
    return error(fmt::format("unrecognized input: {}", static_cast<uint32_t>(c)));
  }
  return true;
}

// Leaves the line feed in place, so a line that ends in a comment still produces its Newline
// token.
void Lexer::skipComment() {
  while (!atEnd() && peek() != kLineFeed && peek() != 0) consume();
}

void Lexer::lexNewline() {
  consume();
  markStart();
  append(TokenTag::Newline, std::u32string(1, kLineFeed));
  nextLine();
}

void Lexer::lexSingleChar(TokenTag tag) {
  consume();
  markStart();
  append(tag);
}

void Lexer::lexSpread() {
  markStart();
  consume();
  consume();
  append(TokenTag::Spread);
}

void Lexer::lexFlagOrParam() {
  markStart();
  consume();
  std::u32string name;
  bool endsInColon = false;
  while (IsLiteral(peek())) {
    name.push_back(peek());
    consume();
    if (peek() == U':') {
      consume();
      endsInColon = true;
      break;
    }
  }
  name[0] = upperCodePoint(name[0]);
  append(endsInColon ? TokenTag::Param : TokenTag::Flag, std::move(name));
}

void Lexer::lexVariable() {
  markStart();
  consume();
  append(TokenTag::Variable, readLiteralRun());
}

void Lexer::lexWord() {
  markStart();
  std::u32string text = readLiteralRun();
  if (auto kw = keywordTokens().find(text); kw != keywordTokens().end()) {
    append(kw->second);
  } else {
    append(TokenTag::Word, std::move(text));
  }
}

std::u32string Lexer::readLiteralRun() {
  size_t start = pos_;
  while (!atEnd() && IsLiteral(peek())) consume();
  return std::u32string(input_.substr(start, pos_ - start));
}

// Single quotes give a Word, double quotes and backticks a String. The keyword table is not
// consulted, so a single-quoted keyword is an ordinary word.
bool Lexer::tokenize_string(bool escapes, bool flag) {
  char32_t quote = peek();
  markStart();
  consume();
  std::u32string text;
  for (;;) {
    char32_t c = peek();
    if (c == quote) {
      consume();
      break;
    }
    // Backtick strings alone may span lines. The error is placed at the opening quote, since the
    // current position may be many lines further on.
    if (atEnd() || c == 0 || (quote != kBacktick && c == kLineFeed)) {
      return errort("unterminated string literal");
    }
    consume();
    if (c == kLineFeed) nextLine();
    if (escapes && c == U'\\') {
      // readEscape consumes the character after the backslash, so an escaped quote does not end
      // the string.
      if (!readEscape(text)) return false;
    } else {
      text.push_back(c);
    }
  }
  append(quote == U'\'' ? TokenTag::Word : TokenTag::String, std::move(text), flag);
  return true;
}

// Decodes the escape after a backslash; at the end of input adds nothing, so the string
// then fails as unterminated.
bool Lexer::readEscape(std::u32string& text) {
  if (atEnd()) return true;
  char32_t e = peek();
  consume();
  switch (e) {
    case U'"':
    case U'\'':
    case U'\\': text.push_back(e); return true;
    case U'a': text.push_back(7); return true;
    case U'b': text.push_back(8); return true;
    case U'e': text.push_back(27); return true;
    case U'n': text.push_back(10); return true;
    case U'r': text.push_back(13); return true;
    case U's': text.push_back(32); return true;
    case U't': text.push_back(9); return true;
    case U'x': return readHexEscape(text);
    default: return error("unknown escape sequence");
  }
}

// Takes exactly two digits: `\x41` gives 4 * 16 + 1 = 65, the letter A. The result is a code point
// from 0 to 255, not a UTF-8 byte, so `\xe9` is é.
bool Lexer::readHexEscape(std::u32string& text) {
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    if (atEnd() || !isHexDigit(peek())) return error("malformed \\x escape sequence");
    value = value * 16 + hexValue(peek());
    consume();
  }
  text.push_back(static_cast<char32_t>(value));
  return true;
}

}  // namespace

bool IsLiteral(char32_t c) {
  if (c > 0x10FFFF || singleCharTokens.count(c)) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    // clang-format off
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
    case UTF8PROC_CATEGORY_ND:
      return true;
    // Combining marks end up here: an accent written as its own code point, such as U+0301, is not
    // part of a word, while the precomposed letter is.
    default:
      return false;
      // clang-format on
  }
}

Result<std::vector<TokenRef>> Tokenize(std::u32string_view input) {
  Lexer lexer(input);
  if (!lexer.tokenize()) return ErrorText{lexer.errorText()};
  return std::move(lexer.tokens());
}

}  // namespace mora
