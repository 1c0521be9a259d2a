// What the parts of the compiler share: the operations every other one reads in place
// (variables and constants), and the compilers of each family of node kinds.
#pragma once

#include <vector>

#include "core/ast/node.h"
#include "core/runtime/interpreter/code.h"
#include "core/runtime/interpreter/state.h"

namespace mora {

// A variable read.
class VarCode final : public Code {
 public:
  explicit VarCode(NameId id) : id_(id) {}
  ValueRef run(State& st) const override { return read(st, id_); }
  NameId id() const { return id_; }
  // The value of a variable, the empty string for an unbound one; where peek finds it, with
  // one reference taken instead of two.
  static ValueRef read(State& st, NameId id) {
    if (const ValueRef* v = st.peek(id)) return *v;
    ValueRef v = st.Get(id);
    return v ? v : st.EmptyString;
  }

 private:
  NameId id_;
};

// A word or string literal: its value is made once, since string values never change.
class ConstCode final : public Code {
 public:
  explicit ConstCode(ValueRef value) : value_(std::move(value)) {}
  ValueRef run(State&) const override { return value_; }
  bool test(State&) const override { return value_->IsTruthy(); }
  const ValueRef& value() const { return value_; }

 private:
  ValueRef value_;
};

// Operands as the operators and calls read them. A variable or a constant can be read without
// taking a reference (peek, null where the common case does not apply); anything else is run.
struct VarOperand {
  NameId id;
  static constexpr bool kPure = true;
  const ValueRef* peek(State& st) const { return st.peek(id); }
  ValueRef get(State& st) const { return VarCode::read(st, id); }
};

struct ConstOperand {
  ValueRef value;
  static constexpr bool kPure = true;
  const ValueRef* peek(State&) const { return &value; }
  ValueRef get(State&) const { return value; }
};

struct AnyOperand {
  CodePtr code;
  static constexpr bool kPure = false;
  const ValueRef* peek(State&) const { return nullptr; }
  ValueRef get(State& st) const { return code->run(st); }
};

// The variable a compiled operand reads, or null when it is not a variable read.
inline const VarCode* asVariable(const CodePtr& code) {
  return dynamic_cast<const VarCode*>(code.get());
}
inline const ConstCode* asConstant(const CodePtr& code) {
  return dynamic_cast<const ConstCode*>(code.get());
}

// The compilers of each family; compile() picks one by the node's kind.
CodePtr compileLiteral(const Node& n);
CodePtr compileList(const Node& n);
CodePtr compileOperator(const Node& n);
CodePtr compileNot(const Node& n);
CodePtr compileOr(const Node& n);
CodePtr compileAnd(const Node& n);
CodePtr compileCall(const Node& n);
CodePtr compilePipeline(const Node& n);
CodePtr compileBlock(const Node& n);
CodePtr compileIf(const Node& n);
CodePtr compileWhile(const Node& n);
CodePtr compileForeach(const Node& n);
CodePtr compileBreak(const Node& n);
CodePtr compileContinue(const Node& n);
CodePtr compileReturn(const Node& n);
CodePtr compileAssign(const Node& n);
CodePtr compileDef(const Node& n);
CodePtr compileLambda(const Node& n);
CodePtr compileTry(const Node& n);
CodePtr compileUse(const Node& n);

// A list of nodes compiled in order.
std::vector<CodePtr> compileAll(const std::vector<NodeRef>& nodes);

}  // namespace mora
