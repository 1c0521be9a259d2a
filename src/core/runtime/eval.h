// The evaluator: a syntax tree node to a value, in a state.
#pragma once

#include "core/ast/node.h"
#include "core/runtime/state.h"
#include "core/runtime/value.h"

namespace mora {

// Evaluates a node; failures and jumps leave by being thrown (RtThrow).
ValueRef walk(State& st, const Node& node);

// walk for an operand (of an operator, a call, an assignment): reads of variables and constants,
// most operands, are done in place, without the dispatch that costs more than the read.
inline ValueRef walkOperand(State& st, const Node& n) {
  if (n.Tag == NodeTag::Literal) {
    if (n.T->Tag == TokenTag::Variable) {
      ValueRef v = st.Get(n.T->nameId());
      return v ? v : st.EmptyString;
    }
    if (n.literal) return n.literal;
  }
  return walk(st, n);
}

// Evaluates a node under a guard: a runtime error raised inside is put on st.errStack and the
// result is null.
ValueRef walkGuarded(State& st, const Node& node);

#ifdef MORA_FUZZ_SANDBOX
// The fuzz build fails a walk once this many nodes have been evaluated since the last reset,
// so that endless loops in generated programs end; the fuzz target resets it before each run.
constexpr long kFuzzWalkBudget = 100000;
void resetFuzzWalkBudget();
#endif

}  // namespace mora
