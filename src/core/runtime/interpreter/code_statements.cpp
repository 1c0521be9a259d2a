// Blocks, conditionals, definitions, jumps, try and use.
#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "core/runtime/interpreter/call.h"
#include "core/runtime/interpreter/compile.h"
#include "core/runtime/interpreter/definition.h"
#include "core/runtime/interpreter/fast_paths.h"
#include "core/runtime/values/table.h"

namespace mora {
namespace {

// Statements in order. A definition's body that ends in a `return` with a value gives that
// value as the body's own (kReturns), as the call would take it from the outcome, without
// the outcome.
template <bool kReturns>
class BlockCode final : public Code {
 public:
  explicit BlockCode(const Node& n) {
    const size_t count = kReturns ? n.L.size() - 1 : n.L.size();
    statements_.reserve(count);
    for (size_t i = 0; i < count; ++i) statements_.push_back(compile(*n.L[i]));
    if constexpr (kReturns) returned_ = compile(*n.L.back()->A);
  }
  ValueRef run(State& st) const override {
    ValueRef last;
    for (const CodePtr& statement : statements_) {
      countStep(st);
      last = statement->run(st);
      if (!last) return nullptr;  // an outcome is on its way to the nearest guard
      st.lastInput = last;
    }
    if constexpr (kReturns) {
      countStep(st);
      return returned_->run(st);  // a returning statement leaves $_ as it was
    }
    return last ? last : st.EmptyString;  // no statements
  }

 private:
  static void countStep(State& st) {
#ifdef MORA_FUZZ_SANDBOX
    countFuzzStep(st);
#endif
  }
  std::vector<CodePtr> statements_;
  CodePtr returned_;
};

bool isJump(NodeTag tag) {
  return tag == NodeTag::Return || tag == NodeTag::Break || tag == NodeTag::Continue;
}

bool endsInReturnedValue(const Node& block) {
  return !block.L.empty() && block.L.back()->Tag == NodeTag::Return && block.L.back()->A;
}

class IfCode final : public Code {
 public:
  explicit IfCode(const Node& n) : otherwise_(n.C ? compile(*n.C) : nullptr) {
    branches_.push_back({compile(*n.A), compile(*n.B)});
    for (const NodeRef& part : n.L) branches_.push_back({compile(*part->A), compile(*part->B)});
  }
  ValueRef run(State& st) const override {
    for (const Branch& b : branches_) {
      if (b.condition->test(st)) return b.block->run(st);
    }
    return otherwise_ ? otherwise_->run(st) : st.EmptyString;
  }

 private:
  struct Branch {
    CodePtr condition, block;
  };
  std::vector<Branch> branches_;
  CodePtr otherwise_;
};

class BreakCode final : public Code {
 public:
  ValueRef run(State& st) const override {
    st.pushBreak();
    return nullptr;
  }
};

class ContinueCode final : public Code {
 public:
  ValueRef run(State& st) const override {
    st.pushContinue();
    return nullptr;
  }
};

class ReturnCode final : public Code {
 public:
  explicit ReturnCode(const Node& n) : value_(n.A ? compile(*n.A) : nullptr) {}
  ValueRef run(State& st) const override {
    st.pushReturn(value_ ? value_->run(st) : st.EmptyString);
    return nullptr;
  }

 private:
  CodePtr value_;
};

// `def` and lambdas: every evaluation makes a new definition, all of them sharing one
// compiled body.
template <bool kLambda>
class DefCode final : public Code {
 public:
  explicit DefCode(const Node& n) : shared_(make<DefinitionCode>(n)) {
    if (!kLambda) name_ = n.T->utf8();
  }
  ValueRef run(State& st) const override {
    auto def = make<UserDefinition>(kLambda ? st.def_name() : name_, shared_);
    ValueRef result = kLambda ? def->nameValue : st.EmptyString;
    st.define(std::move(def));
    return result;
  }

 private:
  std::string name_;  // a def's name; a lambda's is made at each evaluation
  Ref<DefinitionCode> shared_;
};

class TryCode final : public Code {
 public:
  explicit TryCode(const Node& n) : guarded_(compile(*n.A)) {}
  ValueRef run(State& st) const override {
    TableRef t = Table::Create(1, {"result", "ok", "error"}, st.EmptyString);
    if (ValueRef v = walkGuarded(st, *guarded_)) {
      t->SetCell(0, 0, v);
      t->SetCell(1, 0, st.YesString);
    } else {
      t->SetCell(2, 0, Value::newString(st.takeOutcome()->String()));
    }
    return Value::newTable(t);
  }

 private:
  CodePtr guarded_;
};

class UseCode final : public Code {
 public:
  explicit UseCode(const Node& n) : paths_(compileAll(n.L)) {}
  ValueRef run(State& st) const override {
    std::vector<std::string> paths;
    for (const CodePtr& p : paths_) paths.push_back(p->run(st)->ToString());
    ValueRef last = st.EmptyString;
    for (const std::string& path : paths) {
      DepthGuard depth(st);
      ExecResult r = st.ExecutePath(path);
      if (r.error) st.fail(fmt::format("{}: failed to load: {}", path, r.error->String()));
      last = r.value;
    }
    return last;
  }

 private:
  std::vector<CodePtr> paths_;
};

}  // namespace

CodePtr compileBlock(const Node& n) {
  // A block that only jumps (`{ return $x }`, `{ break }`) is its jump: a jump leaves no value
  // and $_ as it was, as the block would.
  if (kFastPaths && n.L.size() == 1 && isJump(n.L[0]->Tag)) return compile(*n.L[0]);
  return std::make_unique<BlockCode<false>>(n);
}
CodePtr compileBody(const Node& n) {
  if (n.Tag != NodeTag::Block) return compile(n);
  if (kFastPaths && endsInReturnedValue(n)) return std::make_unique<BlockCode<true>>(n);
  return compileBlock(n);
}
CodePtr compileIf(const Node& n) { return std::make_unique<IfCode>(n); }
CodePtr compileBreak(const Node&) { return std::make_unique<BreakCode>(); }
CodePtr compileContinue(const Node&) { return std::make_unique<ContinueCode>(); }
CodePtr compileReturn(const Node& n) { return std::make_unique<ReturnCode>(n); }
CodePtr compileDef(const Node& n) { return std::make_unique<DefCode<false>>(n); }
CodePtr compileLambda(const Node& n) { return std::make_unique<DefCode<true>>(n); }
CodePtr compileTry(const Node& n) { return std::make_unique<TryCode>(n); }
CodePtr compileUse(const Node& n) { return std::make_unique<UseCode>(n); }

}  // namespace mora
