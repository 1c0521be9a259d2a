#include "core/parser/parser.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "core/number.h"
#include "core/parser/lexer.h"

namespace mora {

namespace {

// A last token that leaves the input unfinished without any parsing.
constexpr TokenTag incompleteEndings[] = {TokenTag::Semicolon, TokenTag::Comma, TokenTag::LParen,
                                          TokenTag::LBrace, TokenTag::LBracket};

// A set of token kinds, one bit per kind.
using TokenSet = uint64_t;

// A kind's number is its bit position, so the enum values must stay below 64.
template <class... Tags>
constexpr TokenSet kinds(Tags... tags) {
  return ((TokenSet{1} << static_cast<unsigned>(tags)) | ...);
}

// LBrace is left out, which is what ends the arguments before a block: in `if foo $x { bar }` the
// call takes `$x` and leaves the brace to parse_block.
constexpr TokenSet kUseArgumentStart = kinds(TokenTag::Word, TokenTag::String, TokenTag::Variable,
                                             TokenTag::LParen, TokenTag::LBracket, TokenTag::At);
constexpr TokenSet kCallArgumentStart =
    kUseArgumentStart | kinds(TokenTag::Flag, TokenTag::Param, TokenTag::Spread);

// Thrown inside the parser so that the first error unwinds the whole descent at once.
struct ParseFailure {
  ParseError error;
};

NodeRef makeNode(NodeTag tag) { return make<Node>(tag); }

NodeRef makeBinary(NodeTag tag, NodeRef a, NodeRef b) {
  auto node = makeNode(tag);
  node->A = std::move(a);
  node->B = std::move(b);
  return node;
}

NodeRef makeUnary(NodeTag tag, NodeRef a) {
  auto node = makeNode(tag);
  node->A = std::move(a);
  return node;
}

// The helpers marked noinline lie on only some paths of the recursive descent. Inlined into
// parse, parse_call or parse_primary, their locals would enlarge the frame of every nesting
// level, and deep input would need much more stack before reaching the nesting limit.
[[gnu::noinline]] bool isCommandWord(const Node& head) {
  // A word that reads as a number is a value, so `3` stays a literal while `foo` heads a call.
  // `(foo)` is already a Call node when it gets here, so it takes no further arguments.
  return head.Tag == NodeTag::Literal && head.T->Tag == TokenTag::Word &&
         !parseNumber(head.T->utf8());
}

// A repeated name replaces the value but keeps its first place: `:a: 1 :b: 2 :a: 3` leaves A with
// 3, then B with 2. A flag is stored with a null value.
void setNamed(Node& call, std::string name, NodeRef value) {
  for (auto& entry : call.M) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  call.M.emplace_back(std::move(name), std::move(value));
}

class Parser {
 public:
  explicit Parser(std::vector<TokenRef> tokens) : tokens_(std::move(tokens)) {}

  NodeRef parse(bool insideBraces);

 private:
  // Counts one level of nesting for as long as it lives. The descent recurses once per level,
  // so without a limit deeply nested input would overflow the stack instead of failing.
  class Nesting {
   public:
    explicit Nesting(Parser& p) : p_(p) {
      // Level 1000 is accepted and level 1001 throws. The destructor does not run after a throw in
      // the constructor, which does not matter because a failure ends the whole parse.
      if (++p_.depth_ > kMaxParseDepth) p_.fail("nesting too deep", false);
    }
    ~Nesting() { --p_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& p_;
  };

  // at, atAny and match step over line breaks first while inside brackets, so even a test that
  // fails may move pos_.
  bool at(TokenTag tag);
  bool atAny(TokenSet tags);
  bool match(TokenTag tag);
  // Checks nothing itself. Callers test the tag first, which also keeps the closing EOF token from
  // being consumed.
  TokenRef take() { return tokens_[pos_++]; }
  // Reads one past the current token, so the current one must not be EOF.
  TokenTag nextTag() const { return tokens_[pos_ + 1]->Tag; }
  void skipNewlines();
  void skipSeparators();
  void unsetSkipLineBreaks() { --skipLineBreaks_; }
  ParseError error(const char* msg, bool incomplete) const;
  [[noreturn]] void fail(const char* msg, bool incomplete) {
    throw ParseFailure{error(msg, incomplete)};
  }

  NodeRef parse_block();
  NodeRef parse_stmt();
  NodeRef parse_use();
  NodeRef parse_if();
  NodeRef parse_foreach();
  TokenRef expectVariable();
  NodeRef parse_while();
  NodeRef parse_def();
  NodeRef parse_return();
  NodeRef parse_assign();
  NodeRef parse_pipeline();
  NodeRef parse_call();
  void parse_argument(Node& call);
  NodeRef parse_logor();
  NodeRef parse_logand();
  NodeRef parse_equality();
  NodeRef parse_dot();
  NodeRef parse_relation();
  NodeRef parse_add();
  NodeRef parse_mul();
  NodeRef parse_pow();
  NodeRef parse_unary();
  NodeRef parse_primary();
  NodeRef parse_lambda();
  NodeRef parse_parenthesized();
  NodeRef parse_list();
  NodeRef parse_rightAssoc(TokenTag op, NodeTag tag, NodeRef (Parser::*operand)(),
                           NodeRef (Parser::*self)());

  std::vector<TokenRef> tokens_;
  size_t pos_ = 0;
  // A count rather than a switch, so that closing an inner bracket keeps the outer one in force:
  // after the `]` in `([1]` it drops from 2 to 1, and a line break before the `)` is still
  // skipped.
  int skipLineBreaks_ = 0;
  int depth_ = 0;
};

bool Parser::at(TokenTag tag) {
  if (skipLineBreaks_ > 0) skipNewlines();
  return pos_ < tokens_.size() && tokens_[pos_]->Tag == tag;
}

bool Parser::atAny(TokenSet tags) {
  if (skipLineBreaks_ > 0) skipNewlines();
  return pos_ < tokens_.size() && (tags & kinds(tokens_[pos_]->Tag)) != 0;
}

bool Parser::match(TokenTag tag) {
  if (!at(tag)) return false;
  ++pos_;
  return true;
}

// The list always ends with EOF, so these loops stop there.
void Parser::skipNewlines() {
  while (tokens_[pos_]->Tag == TokenTag::Newline) ++pos_;
}

void Parser::skipSeparators() {
  while (tokens_[pos_]->Tag == TokenTag::Newline || tokens_[pos_]->Tag == TokenTag::Semicolon)
    ++pos_;
}

ParseError Parser::error(const char* msg, bool incomplete) const {
  const Token& tok = *tokens_[pos_ < tokens_.size() ? pos_ : tokens_.size() - 1];
  return ParseError{fmt::format("{}:{}: {}", tok.Pos.Line, tok.Pos.Col, msg), incomplete};
}

NodeRef Parser::parse(bool insideBraces) {
  auto block = makeNode(NodeTag::Block);
  for (;;) {
    skipNewlines();
    // EOF ends the loop even inside braces and leaves the missing `}` to parse_block. At the top
    // level a stray `}` does not end it, but goes on to parse_stmt and fails there as an
    // expression.
    if (at(TokenTag::EOF_) || (insideBraces && at(TokenTag::RBrace))) break;
    block->L.push_back(parse_stmt());
    skipSeparators();
  }
  return block;
}

NodeRef Parser::parse_block() {
  Nesting nesting(*this);
  if (!match(TokenTag::LBrace)) fail("expected {", false);
  NodeRef block = parse(true);
  // parse(true) returns at `}` or at EOF, so failing here means that the input ran out, as in
  // `while { foo`, and more text could complete it.
  if (!match(TokenTag::RBrace)) fail("expected }", true);
  return block;
}

NodeRef Parser::parse_stmt() {
  if (match(TokenTag::Use)) return parse_use();
  if (match(TokenTag::If)) return parse_if();
  if (match(TokenTag::Foreach)) return parse_foreach();
  if (match(TokenTag::While)) return parse_while();
  if (match(TokenTag::Break)) return makeNode(NodeTag::Break);
  if (match(TokenTag::Continue)) return makeNode(NodeTag::Continue);
  if (match(TokenTag::Def)) return parse_def();
  if (match(TokenTag::Return)) return parse_return();
  // The test for Variable comes first because it rules out EOF, which nextTag relies on.
  if (at(TokenTag::Variable) && nextTag() == TokenTag::Assign) return parse_assign();
  NodeRef stmt = parse_pipeline();
  // Marks a call that makes up a whole statement; a pipeline and its stages are left unmarked.
  if (stmt->Tag == NodeTag::Call) stmt->F = true;
  return stmt;
}

[[gnu::noinline]] NodeRef Parser::parse_use() {
  auto node = makeNode(NodeTag::Use);
  while (atAny(kUseArgumentStart)) {
    node->L.push_back(parse_logor());
  }
  return node;
}

[[gnu::noinline]] NodeRef Parser::parse_if() {
  auto node = makeNode(NodeTag::If);
  node->A = parse_pipeline();
  node->B = parse_block();
  // Each elif becomes an If node of its own in L, in source order, while the else block goes to C
  // of the outer node. Outside brackets, `elif` and `else` must stand on the line of the closing
  // `}`, because a line break is a token that match does not skip there.
  while (match(TokenTag::Elif)) {
    auto part = makeNode(NodeTag::If);
    part->A = parse_pipeline();
    part->B = parse_block();
    node->L.push_back(std::move(part));
  }
  if (match(TokenTag::Else)) node->C = parse_block();
  return node;
}

[[gnu::noinline]] NodeRef Parser::parse_foreach() {
  auto node = makeNode(NodeTag::Foreach);
  node->A = parse_pipeline();
  // No expression takes a `;`, so the pipeline stops in front of it. `foreach $list; $v, $i { foo
  // }` puts `$v` in T and `$i` in T2.
  if (!match(TokenTag::Semicolon)) fail("expected ; after foreach expression", false);
  node->T = expectVariable();
  if (match(TokenTag::Comma)) node->T2 = expectVariable();
  node->B = parse_block();
  return node;
}

TokenRef Parser::expectVariable() {
  if (!at(TokenTag::Variable)) fail("expected variable", false);
  return take();
}

[[gnu::noinline]] NodeRef Parser::parse_while() {
  auto node = makeNode(NodeTag::While);
  // A brace right after the keyword means a loop without a condition, and A is then left unset.
  if (!at(TokenTag::LBrace)) node->A = parse_pipeline();
  node->B = parse_block();
  return node;
}

[[gnu::noinline]] NodeRef Parser::parse_def() {
  auto node = makeNode(NodeTag::Def);
  if (!at(TokenTag::Word)) fail("expected definition name", false);
  node->T = take();
  while (at(TokenTag::Variable)) node->TL.push_back(take());
  node->A = parse_block();
  return node;
}

[[gnu::noinline]] NodeRef Parser::parse_return() {
  auto node = makeNode(NodeTag::Return);
  if (!atAny(kinds(TokenTag::EOF_, TokenTag::Newline, TokenTag::Semicolon))) {
    node->A = parse_pipeline();
  }
  return node;
}

[[gnu::noinline]] NodeRef Parser::parse_assign() {
  auto node = makeNode(NodeTag::Assign);
  node->T = take();
  ++pos_;  // the "=" the caller saw
  node->A = parse_pipeline();
  return node;
}

NodeRef Parser::parse_pipeline() {
  NodeRef first = parse_call();
  // A lone call or expression is returned without a Pipeline node around it; parse_stmt depends on
  // this to recognize a single call.
  if (!at(TokenTag::Pipe)) return first;
  auto pipeline = makeNode(NodeTag::Pipeline);
  pipeline->L.push_back(std::move(first));
  while (match(TokenTag::Pipe)) {
    // Lets a pipeline go on in the line after the `|`. Input that ends here is marked incomplete,
    // so the shell can wait for the next stage.
    skipNewlines();
    if (at(TokenTag::EOF_)) fail("expected command call after |, but got end-of-input", true);
    NodeRef stage = parse_call();
    // The first stage may be any expression, as in `$x | foo`, but the later ones must be calls:
    // `$x | 3` fails here.
    if (stage->Tag != NodeTag::Call) fail("expected command call after |", false);
    pipeline->L.push_back(std::move(stage));
  }
  return pipeline;
}

NodeRef Parser::parse_call() {
  // The head is read as a full expression and becomes a call just when a single command word comes
  // back. So `foo + 1` is an addition, while `foo $a + 1` is a call with one argument, the sum `$a
  // + 1`.
  NodeRef head = parse_logor();
  if (!isCommandWord(*head)) return head;
  auto call = makeNode(NodeTag::Call);
  call->T = head->T;
  while (atAny(kCallArgumentStart)) {
    parse_argument(*call);
  }
  return call;
}

[[gnu::noinline]] void Parser::parse_argument(Node& call) {
  if (atAny(kinds(TokenTag::Flag, TokenTag::Param))) {
    TokenRef name = take();
    // A Param takes the expression after it as its value, a Flag takes none. Named values go to M
    // and the others to L, so `foo 1 :a: 2 3` has 1 and 3 in L and A with 2 in M; the order
    // between the two groups is not kept.
    NodeRef value = name->Tag == TokenTag::Param ? parse_logor() : nullptr;
    setNamed(call, name->utf8(), std::move(value));
  } else if (match(TokenTag::Spread)) {
    call.L.push_back(makeUnary(NodeTag::Spread, parse_logor()));
  } else {
    call.L.push_back(parse_logor());
  }
}

NodeRef Parser::parse_rightAssoc(TokenTag op, NodeTag tag, NodeRef (Parser::*operand)(),
                                 NodeRef (Parser::*self)()) {
  NodeRef left = (this->*operand)();
  if (!match(op)) return left;
  // Counted after the operator is found, so a plain operand costs no level. The recursion on the
  // right side makes `$a || $b || $c` into Or($a, Or($b, $c)), one level per operator, so a very
  // long chain also meets the nesting limit.
  Nesting nesting(*this);
  return makeBinary(tag, std::move(left), (this->*self)());
}

NodeRef Parser::parse_logor() {
  return parse_rightAssoc(TokenTag::OrOr, NodeTag::Or, &Parser::parse_logand, &Parser::parse_logor);
}

NodeRef Parser::parse_logand() {
  return parse_rightAssoc(TokenTag::AndAnd, NodeTag::And, &Parser::parse_equality,
                          &Parser::parse_logand);
}

// Groups to the left by wrapping the tree built so far: `$a == $b != $c` becomes NotEq(Eq($a, $b),
// $c).
NodeRef Parser::parse_equality() {
  NodeRef left = parse_dot();
  for (;;) {
    if (match(TokenTag::EqEq)) {
      left = makeBinary(NodeTag::Eq, std::move(left), parse_dot());
    } else if (match(TokenTag::NotEq)) {
      left = makeBinary(NodeTag::NotEq, std::move(left), parse_dot());
    } else {
      return left;
    }
  }
}

NodeRef Parser::parse_dot() {
  NodeRef left = parse_relation();
  if (!match(TokenTag::Tilde)) return left;
  // The operands come from a tighter level, so `$a ~ $b + 1` joins `$a` with the sum.
  return makeBinary(NodeTag::Concat, std::move(left), parse_relation());
}

NodeRef Parser::parse_relation() {
  NodeRef left = parse_add();
  for (;;) {
    NodeTag tag;
    if (match(TokenTag::Less)) {
      tag = NodeTag::Less;
    } else if (match(TokenTag::Greater)) {
      tag = NodeTag::Greater;
    } else if (match(TokenTag::LessEq)) {
      tag = NodeTag::LessEq;
    } else if (match(TokenTag::GreaterEq)) {
      tag = NodeTag::GreaterEq;
    } else {
      return left;
    }
    // The result becomes the left operand of the next comparison: `1 < 2 < 3` is Less(Less(1, 2),
    // 3), not two tests on neighbours.
    left = makeBinary(tag, std::move(left), parse_add());
  }
}

NodeRef Parser::parse_add() {
  NodeRef left = parse_mul();
  for (;;) {
    NodeTag tag;
    if (match(TokenTag::Plus)) {
      tag = NodeTag::Add;
    } else if (match(TokenTag::Minus)) {
      tag = NodeTag::Sub;
    } else if (match(TokenTag::Percent)) {
      tag = NodeTag::Mod;
    } else {
      return left;
    }
    // Wrapping left before looking for the next operator makes `10 - 4 - 3` come out as (10 - 4) -
    // 3 = 3; grouping to the right would give 9.
    left = makeBinary(tag, std::move(left), parse_mul());
  }
}

NodeRef Parser::parse_mul() {
  NodeRef left = parse_pow();
  for (;;) {
    if (match(TokenTag::Star)) {
      left = makeBinary(NodeTag::Mul, std::move(left), parse_pow());
    } else if (match(TokenTag::Slash)) {
      left = makeBinary(NodeTag::Div, std::move(left), parse_pow());
    } else {
      return left;
    }
  }
}

NodeRef Parser::parse_pow() {
  NodeRef left = parse_unary();
  // `2 * 3 ^ 2` becomes Mul(2, Pow(3, 2)), as parse_mul takes its operands from here. The left
  // side has been through parse_unary, so `! $a ^ $b` is Pow(Not($a), $b).
  if (!match(TokenTag::Caret)) return left;
  return makeBinary(NodeTag::Pow, std::move(left), parse_primary());
}

NodeRef Parser::parse_unary() {
  if (match(TokenTag::Bang)) return makeUnary(NodeTag::Not, parse_primary());
  return parse_primary();
}

NodeRef Parser::parse_primary() {
  if (match(TokenTag::At)) return parse_lambda();
  if (match(TokenTag::Try)) {
    // try covers the whole pipeline after it, so `try foo | bar` guards both stages. It recurses
    // without any bracket, so it has to count a level itself.
    Nesting nesting(*this);
    return makeUnary(NodeTag::Try, parse_pipeline());
  }
  if (match(TokenTag::LParen)) return parse_parenthesized();
  if (match(TokenTag::LBracket)) return parse_list();
  if (atAny(kinds(TokenTag::Variable, TokenTag::Word, TokenTag::String))) {
    auto literal = makeNode(NodeTag::Literal);
    literal->T = take();
    // True for bare and single-quoted words, false for variables and for String tokens.
    literal->F = literal->T->Tag == TokenTag::Word;
    return literal;
  }
  fail("expected expression", false);
}

[[gnu::noinline]] NodeRef Parser::parse_lambda() {
  auto node = makeNode(NodeTag::Lambda);
  while (at(TokenTag::Variable)) node->TL.push_back(take());
  // parse_block counts the nesting level, so the lambda needs no Nesting of its own.
  node->A = parse_block();
  return node;
}

[[gnu::noinline]] NodeRef Parser::parse_parenthesized() {
  Nesting nesting(*this);
  ++skipLineBreaks_;
  NodeRef inner = parse_pipeline();
  if (!match(TokenTag::RParen)) fail("expected )", true);
  // Lowered after the `)` is matched: line breaks before it are still skipped, while one after the
  // outermost `)` can end the statement.
  unsetSkipLineBreaks();
  return inner;
}

// Called after the "[". The empty pair must be written without a line break between.
[[gnu::noinline]] NodeRef Parser::parse_list() {
  auto list = makeNode(NodeTag::List);
  if (tokens_[pos_]->Tag == TokenTag::RBracket) {
    ++pos_;
    return list;
  }
  Nesting nesting(*this);
  ++skipLineBreaks_;
  list->L.push_back(parse_pipeline());
  while (match(TokenTag::Comma)) {
    // Allows a trailing comma, so `[1, 2,]` has two elements. Leaving at EOF too lets `[1,` reach
    // the incomplete error below instead of failing for want of an expression.
    if (atAny(kinds(TokenTag::EOF_, TokenTag::RBracket))) break;
    list->L.push_back(parse_pipeline());
  }
  if (!match(TokenTag::RBracket)) fail("expected ]", true);
  unsetSkipLineBreaks();
  return list;
}

ParseResult parseTokens(std::vector<TokenRef> tokens) {
  Parser parser(std::move(tokens));
  try {
    return parser.parse(false);
  } catch (ParseFailure& failure) {
    return std::move(failure.error);
  }
}

bool endsUnfinished(const std::vector<TokenRef>& tokens) {
  // The last token is EOF, so the one before it is the last real token. The list must hold at
  // least two, which IsIncomplete checks before the call.
  TokenTag last = tokens[tokens.size() - 2]->Tag;
  for (TokenTag tag : incompleteEndings) {
    if (tag == last) return true;
  }
  return false;
}

}  // namespace

ParseResult Parse(std::u32string_view source) {
  auto tokens = Tokenize(source);
  if (!tokens) return ParseError{tokens.error(), false};
  return parseTokens(std::move(tokens.value()));
}

bool IsIncomplete(std::u32string_view source) {
  auto tokens = Tokenize(source);
  if (!tokens || tokens.value().size() == 1) return false;
  if (endsUnfinished(tokens.value())) return true;
  ParseResult result = parseTokens(std::move(tokens.value()));
  return !result && result.error().isIncomplete;
}

}  // namespace mora
