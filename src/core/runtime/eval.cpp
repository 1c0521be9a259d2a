#include "core/runtime/eval.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/call.h"
#include "core/runtime/fast_paths.h"
#include "core/runtime/state.h"
#include "core/runtime/table.h"
#include "core/utf8.h"

namespace mora {
namespace {

ValueRef newLiteral(const Token& tok) {
  if (tok.Flag) {  // a byte string: one byte per code point, its low eight bits
    std::string bytes;
    bytes.reserve(tok.Text.size());
    for (char32_t cp : tok.Text) bytes += static_cast<char>(cp & 0xFF);
    return Value::newString(std::move(bytes));
  }
  return Value::newString(tok.utf8());
}

// A constant's value is made on its first evaluation; walkOperand reads it from then on.
[[gnu::noinline]] ValueRef literalValue(State& st, const Node& n) {
  if (n.T->Tag != TokenTag::Variable && !n.literal) n.literal = newLiteral(*n.T);
  return walkOperand(st, n);
}

[[gnu::noinline]] ValueRef evalList(State& st, const Node& n) {
  std::vector<ValueRef> items;
  items.reserve(n.L.size());
  for (const NodeRef& e : n.L) items.push_back(walk(st, *e));
  return Value::newList(std::move(items));
}

[[gnu::noinline]] ValueRef evalPipeline(State& st, const Node& n) {
  ValueRef current = walk(st, *n.L[0]);
  for (size_t i = 1; i < n.L.size(); ++i) {
    PreparedCall pc = prepare_call(st, *n.L[i]);
    pc.args.insert(pc.args.begin(), current);
    current = callNode(st, *n.L[i], std::move(pc.args), pc.params, false);
  }
  return current;
}

[[gnu::noinline]] ValueRef evalUse(State& st, const Node& n) {
  std::vector<std::string> paths;
  for (const NodeRef& e : n.L) paths.push_back(walk(st, *e)->ToString());
  ValueRef last = st.EmptyString;
  for (const std::string& path : paths) {
    DepthGuard depth(st);
    ExecResult r = st.ExecutePath(path);
    if (r.error) st.fail(fmt::format("{}: failed to load: {}", path, r.error->String()));
    last = r.value;
  }
  return last;
}

[[gnu::noinline]] ValueRef evalIf(State& st, const Node& n) {
  if (walk(st, *n.A)->IsTruthy()) return walk(st, *n.B);
  for (const NodeRef& part : n.L) {
    if (walk(st, *part->A)->IsTruthy()) return walk(st, *part->B);
  }
  return n.C ? walk(st, *n.C) : st.EmptyString;
}

// What a loop does after one pass of its body.
enum class LoopStep { Next, Stop, Return };

// Runs the body once under a guard and consumes break/continue, whether signalled by a
// statement of the body or raised by a call inside it; other errors travel on.
LoopStep runLoopBody(State& st, const Node& body, ValueRef& result) {
  ValueRef v = walkGuarded(st, body);
  if (v) {
    result = std::move(v);
    return LoopStep::Next;
  }
  switch (st.jump) {
    case State::Jump::Break: st.jump = State::Jump::None; return LoopStep::Stop;
    case State::Jump::Continue: st.jump = State::Jump::None; return LoopStep::Next;
    case State::Jump::Return: return LoopStep::Return;
    case State::Jump::None: break;
  }
  if (st.pop_break()) return LoopStep::Stop;
  if (st.pop_continue()) return LoopStep::Next;
  st.repanic();
  return LoopStep::Stop;
}


class ForeachBinder {
 public:
  ForeachBinder(State& st, const Node& n) : st_(st), first_(n.T->nameId()) {
    if (n.T2 && !n.T2->Text.empty()) second_ = n.T2->nameId();
  }
  void bind(ValueRef key, const ValueRef& item) {
    st_.Set(first_, std::move(key));
    if (second_) st_.Set(*second_, item);
  }

 private:
  State& st_;
  NameId first_;
  std::optional<NameId> second_;
};

[[gnu::noinline]] ValueRef evalForeach(State& st, const Node& n) {
  ValueRef coll = walk(st, *n.A);
  ForeachBinder vars(st, n);
  ValueRef result = st.EmptyString;
  LoopStep step = LoopStep::Next;
  // One pass of the body; false when the loop ends.
  auto pass = [&](ValueRef key, const ValueRef& item) {
    vars.bind(std::move(key), item);
    step = runLoopBody(st, *n.B, result);
    return step == LoopStep::Next;
  };
  switch (coll->tag()) {
    case ValueTag::List: {
      const std::vector<ValueRef> snapshot = coll->items();
      for (size_t i = 0; i < snapshot.size(); ++i) {
        if (!pass(NewInteger(static_cast<int64_t>(i)), snapshot[i])) break;
      }
      break;
    }
    case ValueTag::Map: {
      // Keys are taken first so that changes made by the body never disturb the iteration;
      // entries removed before they are reached are skipped.
      std::vector<std::string> keys;
      keys.reserve(coll->entries().size());
      for (const auto& [k, v] : coll->entries()) keys.push_back(k);
      for (const std::string& k : keys) {
        auto it = coll->entries().find(k);
        if (it == coll->entries().end()) continue;
        ValueRef item = it->second;
        if (!pass(Value::newString(k), item)) break;
      }
      break;
    }
    case ValueTag::Table: {
      const int64_t h = coll->table().H;
      for (int64_t r = 0; r < h; ++r) {
        TableRef row = coll->table().Row(r);
        if (!row || !pass(NewInteger(r), Value::newTable(row))) break;
      }
      break;
    }
    case ValueTag::String: {
      const std::string_view text = coll->text();
      for (size_t i = 0, len; i < text.size(); i += len) {
        std::string ch;
        appendUtf8(ch, decodeUtf8At(text, i, len));
        if (!pass(NewInteger(static_cast<int64_t>(i)), Value::newString(std::move(ch)))) break;
      }
      break;
    }
  }
  return step == LoopStep::Return ? nullptr : result;
}

[[gnu::noinline]] ValueRef evalWhile(State& st, const Node& n) {
  ValueRef ignored;
  while (!n.A || walk(st, *n.A)->IsTruthy()) {
    switch (runLoopBody(st, *n.B, ignored)) {
      case LoopStep::Next: continue;
      case LoopStep::Stop: return st.EmptyString;
      case LoopStep::Return: return nullptr;
    }
  }
  return st.EmptyString;
}

DefinitionRef makeDefinition(std::string name, const Node& n) {
  auto def = make<Definition>();
  def->Name = std::move(name);
  for (const TokenRef& p : n.TL) {
    def->Params.push_back(p->utf8());
    def->ParamIds.push_back(p->nameId());
  }
  def->Body = n.A;
  return def;
}

[[gnu::noinline]] ValueRef evalDef(State& st, const Node& n) {
  st.define(makeDefinition(n.T->utf8(), n));
  return st.EmptyString;
}

[[gnu::noinline]] ValueRef evalLambda(State& st, const Node& n) {
  std::string name = st.def_name();
  st.define(makeDefinition(name, n));
  return Value::newString(std::move(name));
}

[[gnu::noinline]] ValueRef evalTry(State& st, const Node& n) {
  TableRef t = Table::Create(1, {"result", "ok", "error"}, st.EmptyString);
  ValueRef v = walkGuarded(st, *n.A);
  if (v) {
    t->SetCell(0, 0, v);
    t->SetCell(1, 0, st.YesString);
  } else {
    RtErrorRef err;
    if (st.jump != State::Jump::None) {
      err = st.takeJumpAsError();
    } else {
      err = std::move(st.errStack.back());
      st.errStack.pop_back();
    }
    t->SetCell(2, 0, Value::newString(err->String()));
  }
  return Value::newTable(t);
}

// The built-in command behind each operator node; operators bypass aliases and definitions.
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

// The command of an operator node, looked up in the registry once per node kind rather than
// on every evaluation; null for kinds that are not operators.
[[gnu::always_inline]] inline const Builtin* operatorBuiltin(NodeTag tag) {
  static const auto table = [] {
    std::array<const Builtin*, static_cast<size_t>(NodeTag::Not) + 1> commands{};
    for (size_t k = 0; k < commands.size(); ++k) {
      const char* name = operatorCommand(static_cast<NodeTag>(k));
      if (name) commands[k] = &builtinByName(name);
    }
    return commands;
  }();
  const auto k = static_cast<size_t>(tag);
  return k < table.size() ? table[k] : nullptr;
}

// Whether a node is an operator, known at compile time for every kind: asked for the left
// operand of every operator evaluated.
constexpr uint64_t kOperatorKinds = [] {
  uint64_t kinds = 0;
  for (unsigned k = 0; k <= static_cast<unsigned>(NodeTag::Not); ++k) {
    if (operatorCommand(static_cast<NodeTag>(k))) kinds |= uint64_t{1} << k;
  }
  return kinds;
}();
static_assert(static_cast<unsigned>(NodeTag::Not) < 64, "every node kind has its bit");

bool isOperator(NodeTag tag) { return (kOperatorKinds >> static_cast<unsigned>(tag)) & 1; }

// Applies an operator node's command to its left operand's value (which it may take) and its
// right operand.
[[gnu::always_inline]] inline ValueRef applyOperator(State& st, const Node& n,
                                                     const Builtin& command, ValueRef& left) {
  static const Params noParams;
  ValueRef right = n.B ? walkOperand(st, *n.B) : nullptr;
  if (kFastPaths && right && command.binary) return command.binary(st, left, right);
  // Operator commands run no code of the language, so they never meet each other here and
  // one argument vector serves them all without an allocation per operator.
  Args& args = st.operatorArgs;
  args.clear();
  args.push_back(std::move(left));
  if (right) args.push_back(std::move(right));
  ValueRef result = command.invoke(st, args, noParams);
  args.clear();
  return result;
}

// An operator whose left operand is an operator, as in `1 + 2 + 3`, which the parser reads in
// a loop into a chain of any length: evaluated from the innermost operator out in a loop of
// its own, since recursing once per operator would overflow the stack on a long chain. The
// order of evaluation is the recursive one: the innermost left operand, then each right
// operand in turn.
[[gnu::noinline]] ValueRef evalOperatorChain(State& st, const Node& outer) {
  // The operators still to apply; a chain inside a right operand stacks its own above.
  static std::vector<const Node*> pending;
  struct Unstack {
    size_t base = pending.size();
    ~Unstack() {
      pending.resize(base);
      // What a chain of millions of terms took is not kept for the rest of the session.
      if (base == 0 && pending.capacity() > 4096) pending = {};
    }
  } unstack;
  const Node* n = &outer;
  for (; isOperator(n->Tag); n = n->A.get()) pending.push_back(n);
  ValueRef value = walkOperand(st, *n);
  for (size_t i = pending.size(); i-- > unstack.base;) {
    const Node& op = *pending[i];
    value = applyOperator(st, op, *operatorBuiltin(op.Tag), value);
  }
  return value;
}

// Whether more operators than a few are nested in the left operands below this one. Short
// chains, the usual ones, recurse: cheaper than stacking them, and as deep as they are long.
bool longChain(const Node& n) {
  constexpr int kShortChain = 16;
  const Node* left = n.A.get();
  for (int length = 0; isOperator(left->Tag); left = left->A.get()) {
    if (++length > kShortChain) return true;
  }
  return false;
}

ValueRef evalOperator(State& st, const Node& n, const Builtin& command) {
  if (isOperator(n.A->Tag) && longChain(n)) [[unlikely]] return evalOperatorChain(st, n);
  ValueRef left = walkOperand(st, *n.A);
  return applyOperator(st, n, command, left);
}

#ifdef MORA_FUZZ_SANDBOX
long fuzzWalkSteps = 0;
#endif

}  // namespace

#ifdef MORA_FUZZ_SANDBOX
void resetFuzzWalkBudget() { fuzzWalkSteps = 0; }
#endif

namespace {

// Each kind of node has a function of its own, kept out of walk (noinline), so that walk stays
// a jump table that passes the node on without a stack frame of its own: it runs for every
// node evaluated.

[[gnu::noinline]] ValueRef evalBlock(State& st, const Node& n) {
  ValueRef last = st.EmptyString;
  for (const NodeRef& stmt : n.L) {
    last = walk(st, *stmt);
    if (!last) return nullptr;  // a jump is unwinding
    st.lastInput = last;
  }
  return last;
}

[[gnu::noinline]] ValueRef evalCall(State& st, const Node& n) {
  PreparedCall pc = prepare_call(st, n);
  return callNode(st, n, std::move(pc.args), pc.params, pc.statement);
}

ValueRef jumpOut(State& st, State::Jump kind) {
  st.jump = kind;
  return nullptr;
}

[[gnu::noinline]] ValueRef evalReturn(State& st, const Node& n) {
  st.jumpValue = n.A ? walkOperand(st, *n.A) : st.EmptyString;
  return jumpOut(st, State::Jump::Return);
}

[[gnu::noinline]] ValueRef evalOr(State& st, const Node& n) {
  return st.Bool(walk(st, *n.A)->IsTruthy() || walk(st, *n.B)->IsTruthy());
}

[[gnu::noinline]] ValueRef evalAnd(State& st, const Node& n) {
  return st.Bool(walk(st, *n.A)->IsTruthy() && walk(st, *n.B)->IsTruthy());
}

[[gnu::noinline]] ValueRef evalAssign(State& st, const Node& n) {
  ValueRef v = walkOperand(st, *n.A);
  st.Set(n.T->nameId(), std::move(v));
  return st.EmptyString;
}

[[gnu::noinline]] ValueRef evalOperatorNode(State& st, const Node& n) {
  if (const Builtin* command = operatorBuiltin(n.Tag)) return evalOperator(st, n, *command);
  st.fail("not yet implemented");
}

}  // namespace

ValueRef walk(State& st, const Node& n) {
#ifdef MORA_FUZZ_SANDBOX
  // Every node evaluation passes here, so this one count bounds loops and recursion alike.
  if (++fuzzWalkSteps > kFuzzWalkBudget) st.fail("step budget exhausted in the fuzz build");
#endif
  switch (n.Tag) {
    case NodeTag::Block: return evalBlock(st, n);
    case NodeTag::Literal: return literalValue(st, n);
    case NodeTag::List: return evalList(st, n);
    case NodeTag::Call: return evalCall(st, n);
    case NodeTag::Pipeline: return evalPipeline(st, n);
    case NodeTag::Use: return evalUse(st, n);
    case NodeTag::If: return evalIf(st, n);
    case NodeTag::Foreach: return evalForeach(st, n);
    case NodeTag::While: return evalWhile(st, n);
    case NodeTag::Break: return jumpOut(st, State::Jump::Break);
    case NodeTag::Continue: return jumpOut(st, State::Jump::Continue);
    case NodeTag::Def: return evalDef(st, n);
    case NodeTag::Return: return evalReturn(st, n);
    case NodeTag::Lambda: return evalLambda(st, n);
    case NodeTag::Try: return evalTry(st, n);
    case NodeTag::Or: return evalOr(st, n);
    case NodeTag::And: return evalAnd(st, n);
    case NodeTag::Assign: return evalAssign(st, n);
    default: return evalOperatorNode(st, n);
  }
}

namespace {

// A request too large for memory (a huge range or text) fails the statement, not the shell.
void failIntoErrStack(State& st, const char* message) {
  try {
    st.fail(message);
  } catch (RtThrow& t) {
    st.errStack.push_back(std::move(t.err));
  }
}

}  // namespace

ValueRef walkGuarded(State& st, const Node& node) {
  try {
    return walk(st, node);
  } catch (RtThrow& t) {
    st.nameFailure(*t.err);
    st.errStack.push_back(std::move(t.err));
  } catch (const std::bad_alloc&) {
    failIntoErrStack(st, "out of memory");
  } catch (const std::length_error&) {
    failIntoErrStack(st, "out of memory");
  }
  return nullptr;
}

}  // namespace mora
