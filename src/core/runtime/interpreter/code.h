// The compiled form the interpreter runs. A syntax tree is turned into a tree of operations
// that hold what the tree only names: variable slots, constant values, the commands behind
// operators, the resolved targets of calls.
#pragma once

#include <memory>

#include "core/ast/node.h"
#include "core/runtime/values/value.h"

namespace mora {

class State;

class Code {
 public:
  virtual ~Code() = default;
  // The value. A statement gives null while an outcome (a jump, or a failure caught below it)
  // waits on State::errStack for the nearest guard; an expression never gives null.
  virtual ValueRef run(State& st) const = 0;
  // Whether the value is true, for conditions.
  virtual bool test(State& st) const;
};

using CodePtr = std::unique_ptr<const Code>;

// The compiled form of a node.
CodePtr compile(const Node& node);
// The compiled form of a definition's body block, whose value is the call's value where it
// ends normally.
CodePtr compileBody(const Node& block);

// Runs code under a guard: a runtime error raised inside is put on st.errStack and the result
// is null, as it is for an outcome a statement left there.
ValueRef walkGuarded(State& st, const Code& code);

#ifdef MORA_FUZZ_SANDBOX
// The fuzz build fails a run once this many statements and loop passes have been run since
// the last reset, so that endless loops in generated programs end; the fuzz target resets it
// before each run.
constexpr long kFuzzWalkBudget = 100000;
void resetFuzzWalkBudget();
void countFuzzStep(State& st);
#endif

}  // namespace mora
