// Operators: each calls its built-in command straight from the registry, bypassing aliases and
// definitions; `||` and `&&` are the evaluator's own.
#include <array>
#include <vector>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/interpreter/compile.h"
#include "core/runtime/interpreter/fast_paths.h"

namespace mora {
namespace {

// The built-in command behind each operator node.
constexpr const char* operatorCommand(NodeTag tag) {
  switch (tag) {
    case NodeTag::Add: return "Add";
    case NodeTag::Sub: return "Sub";
    case NodeTag::Mul: return "Mul";
    case NodeTag::Div: return "Div";
    case NodeTag::Mod: return "Mod";
    case NodeTag::Pow: return "Pow";
    case NodeTag::Concat: return "String-Concat";
    case NodeTag::Less: return "Less-Than";
    case NodeTag::Greater: return "Greater-Than";
    case NodeTag::LessEq: return "Less-Than/Equals";
    case NodeTag::GreaterEq: return "Greater-Than/Equals";
    case NodeTag::Eq: return "Equals";
    case NodeTag::NotEq: return "Not-Equals";
    case NodeTag::Not: return "Not";
    default: return nullptr;
  }
}

bool isBinaryOperator(NodeTag tag) { return tag != NodeTag::Not && operatorCommand(tag); }

// The command of an operator node, looked up in the registry once per node kind.
const Builtin& operatorBuiltin(NodeTag tag) {
  static const auto table = [] {
    std::array<const Builtin*, static_cast<size_t>(NodeTag::Not) + 1> commands{};
    for (size_t k = 0; k < commands.size(); ++k) {
      const char* name = operatorCommand(static_cast<NodeTag>(k));
      if (name) commands[k] = &builtinByName(name);
    }
    return commands;
  }();
  return *table[static_cast<size_t>(tag)];
}

// Runs an operator's command as a command: its argument count checked, its arguments in a
// vector. Operator commands run no code of the language, so they never meet each other here
// and one vector serves them all without an allocation per operator.
ValueRef invokeOperator(State& st, const Builtin& command, ValueRef left, ValueRef right) {
  static const Params noParams;
  Args& args = st.operatorArgs;
  args.clear();
  args.push_back(std::move(left));
  if (right) args.push_back(std::move(right));
  ValueRef result = command.invoke(st, args, noParams);
  args.clear();
  return result;
}

// One operator applied to the value so far, as in each step of `a + b - c`.
struct Step {
  const Builtin* command;
  CodePtr right;
};

ValueRef apply(State& st, const Builtin& command, ValueRef left, ValueRef right) {
  if (kFastPaths && command.binary) return command.binary(st, left, right);
  return invokeOperator(st, command, std::move(left), std::move(right));
}

// Operators nested in their left operands, as the parser reads `1 + 2 + 3`, in a chain of any
// length: run in a loop from the innermost left operand out, in the order a recursive walk
// would take (the innermost left operand, then each right operand in turn), without a level
// of the stack per operator.
class ChainCode final : public Code {
 public:
  ChainCode(CodePtr first, std::vector<Step> steps)
      : first_(std::move(first)), steps_(std::move(steps)) {}
  ValueRef run(State& st) const override {
    ValueRef value = first_->run(st);
    for (const Step& step : steps_)
      value = apply(st, *step.command, std::move(value), step.right->run(st));
    return value;
  }

 private:
  CodePtr first_;
  std::vector<Step> steps_;
};

// One operator whose command has a two-operand form, its operands read in place where they
// are variables or constants. A variable's value is borrowed only when nothing runs between
// reading it and the command (the other operand is a variable or constant too).
template <class L, class R>
class BinaryCode final : public Code {
 public:
  BinaryCode(const Builtin& command, L left, R right)
      : fn_(command.binary),
        test_(command.test),
        left_(std::move(left)),
        right_(std::move(right)) {}
  ValueRef run(State& st) const override {
    return withOperands(st, [&](const ValueRef& a, const ValueRef& b) { return fn_(st, a, b); });
  }
  // Conditions are mostly comparisons, whose answer needs no value made.
  bool test(State& st) const override {
    if (!test_) return run(st)->IsTruthy();
    return withOperands(st, [&](const ValueRef& a, const ValueRef& b) { return test_(a, b); });
  }

 private:
  template <class Apply>
  auto withOperands(State& st, const Apply& apply) const {
    if constexpr (L::kPure && R::kPure) {
      const ValueRef* a = left_.peek(st);
      const ValueRef* b = right_.peek(st);
      if (a && b) [[likely]]
        return apply(*a, *b);
    }
    const ValueRef a = left_.get(st);
    if constexpr (R::kPure) {
      if (const ValueRef* b = right_.peek(st)) return apply(a, *b);
    }
    return apply(a, right_.get(st));
  }

  BinaryFn fn_;
  TestFn test_;
  L left_;
  R right_;
};

template <class L, class R>
CodePtr makeBinary(const Builtin& command, L left, R right) {
  return std::make_unique<BinaryCode<L, R>>(command, std::move(left), std::move(right));
}

template <class L>
CodePtr binaryWithRight(const Builtin& command, L left, CodePtr right) {
  if (const VarCode* v = asVariable(right)) {
    return makeBinary(command, std::move(left), VarOperand{v->id()});
  }
  if (const ConstCode* c = asConstant(right)) {
    return makeBinary(command, std::move(left), ConstOperand{c->value()});
  }
  return makeBinary(command, std::move(left), AnyOperand{std::move(right)});
}

CodePtr binary(const Builtin& command, CodePtr left, CodePtr right) {
  if (const VarCode* v = asVariable(left)) {
    return binaryWithRight(command, VarOperand{v->id()}, std::move(right));
  }
  if (const ConstCode* c = asConstant(left)) {
    return binaryWithRight(command, ConstOperand{c->value()}, std::move(right));
  }
  return binaryWithRight(command, AnyOperand{std::move(left)}, std::move(right));
}

class NotCode final : public Code {
 public:
  explicit NotCode(const Node& n)
      : command_(operatorBuiltin(NodeTag::Not)), operand_(compile(*n.A)) {}
  ValueRef run(State& st) const override {
    if (kFastPaths) return st.Bool(!operand_->test(st));
    return invokeOperator(st, command_, operand_->run(st), nullptr);
  }

 private:
  const Builtin& command_;
  CodePtr operand_;
};

// `||` and `&&`: the right operand only when the left one does not decide.
template <bool kOr>
class LogicCode final : public Code {
 public:
  explicit LogicCode(const Node& n) : left_(compile(*n.A)), right_(compile(*n.B)) {}
  ValueRef run(State& st) const override { return st.Bool(test(st)); }
  bool test(State& st) const override {
    return kOr ? left_->test(st) || right_->test(st) : left_->test(st) && right_->test(st);
  }

 private:
  CodePtr left_, right_;
};

}  // namespace

CodePtr compileOperator(const Node& outer) {
  std::vector<const Node*> chain;  // the outermost operator first
  const Node* n = &outer;
  for (; isBinaryOperator(n->Tag); n = n->A.get()) chain.push_back(n);
  CodePtr first = compile(*n);
  std::vector<Step> steps;
  steps.reserve(chain.size());
  for (size_t i = chain.size(); i-- > 0;) {
    steps.push_back({&operatorBuiltin(chain[i]->Tag), compile(*chain[i]->B)});
  }
  const Builtin& command = *steps.front().command;
  if (kFastPaths && steps.size() == 1 && command.binary) {
    return binary(command, std::move(first), std::move(steps.front().right));
  }
  return std::make_unique<ChainCode>(std::move(first), std::move(steps));
}

CodePtr compileNot(const Node& n) { return std::make_unique<NotCode>(n); }
CodePtr compileOr(const Node& n) { return std::make_unique<LogicCode<true>>(n); }
CodePtr compileAnd(const Node& n) { return std::make_unique<LogicCode<false>>(n); }

}  // namespace mora
