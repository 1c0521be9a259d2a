// The syntax tree: one generic node record with a kind tag serves every construct.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ast/token.h"
#include "core/rc.h"

namespace mora {

// Every node kind, in number order, with its name.
#define MORA_NODE_KINDS(X) \
  X(Block)                 \
  X(Literal)               \
  X(List)                  \
  X(Call)                  \
  X(Spread)                \
  X(Pipeline)              \
  X(Use)                   \
  X(If)                    \
  X(Foreach)               \
  X(While)                 \
  X(Break)                 \
  X(Continue)              \
  X(Def)                   \
  X(Return)                \
  X(Lambda)                \
  X(Try)                   \
  X(Add)                   \
  X(Sub)                   \
  X(Mul)                   \
  X(Div)                   \
  X(Mod)                   \
  X(Pow)                   \
  X(Concat)                \
  X(Or)                    \
  X(And)                   \
  X(Less)                  \
  X(Greater)               \
  X(LessEq)                \
  X(GreaterEq)             \
  X(Assign)                \
  X(Eq)                    \
  X(NotEq)                 \
  X(Not)

enum class NodeTag : uint8_t {
#define X(kind) kind,
  MORA_NODE_KINDS(X)
#undef X
};

const char* nodeTagName(NodeTag tag);

struct Node;
using NodeRef = Ref<Node>;

struct Node : RefCounted {
  NodeTag Tag = NodeTag::Block;
  NodeRef A, B, C;
  TokenRef T, T2;
  std::vector<NodeRef> L;
  std::vector<TokenRef> TL;
  // Named parameters of a call in source order; a later entry of the same name replaces an
  // earlier one when the parser stores it, so names are unique. A flag has no value node.
  std::vector<std::pair<std::string, NodeRef>> M;
  bool F = false;

  explicit Node(NodeTag tag) : Tag(tag) {}
  ~Node();
};

}  // namespace mora
