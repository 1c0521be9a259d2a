#include "core/ast/node.h"

namespace mora {

Node::~Node() {
  // A chain of operators nests in its left operands as deep as it is long: the nodes this one
  // alone holds down that side go one after another, each without a left operand left to drop.
  NodeRef left = std::move(A);
  while (left && left->refCount() == 1) {
    NodeRef below = std::move(left->A);
    left = std::move(below);
  }
}

}  // namespace mora
