// while and foreach.
#include <optional>
#include <string>
#include <vector>

#include "core/runtime/interpreter/compile.h"
#include "core/runtime/values/table.h"
#include "core/utf8.h"

namespace mora {
namespace {

// What a loop does after one pass of its body.
enum class LoopStep { Next, Stop, Leave };

// Runs the body once under a guard and consumes break and continue, whether a statement of the
// body or a call inside it gave them. Any other outcome leaves the loop on its way to the next
// guard, a failure named after the running command once more, as if raised again here.
LoopStep runBody(State& st, const Code& body, ValueRef& result) {
#ifdef MORA_FUZZ_SANDBOX
  countFuzzStep(st);
#endif
  if (ValueRef v = walkGuarded(st, body)) {
    result = std::move(v);
    return LoopStep::Next;
  }
  switch (st.outcome().Tag) {
    case RtErrorTag::BreakOut: st.errStack.pop_back(); return LoopStep::Stop;
    case RtErrorTag::ContinueOut: st.errStack.pop_back(); return LoopStep::Next;
    default: st.passOutcome(); return LoopStep::Leave;
  }
}

class WhileCode final : public Code {
 public:
  explicit WhileCode(const Node& n)
      : condition_(n.A ? compile(*n.A) : nullptr), body_(compile(*n.B)) {}
  ValueRef run(State& st) const override {
    ValueRef ignored;
    while (!condition_ || condition_->test(st)) {
      switch (runBody(st, *body_, ignored)) {
        case LoopStep::Next: continue;
        case LoopStep::Stop: return st.EmptyString;
        case LoopStep::Leave: return nullptr;
      }
    }
    return st.EmptyString;
  }

 private:
  CodePtr condition_, body_;
};

class ForeachCode final : public Code {
 public:
  explicit ForeachCode(const Node& n)
      : collection_(compile(*n.A)), body_(compile(*n.B)), first_(n.T->nameId()) {
    if (n.T2 && !n.T2->Text.empty()) second_ = n.T2->nameId();
  }

  ValueRef run(State& st) const override {
    ValueRef coll = collection_->run(st);
    Pass pass{*this, st};
    switch (coll->tag()) {
      case ValueTag::List: overList(pass, coll->items()); break;
      case ValueTag::Map: overMap(pass, *coll); break;
      case ValueTag::Table: overTable(pass, coll->table()); break;
      case ValueTag::String: overText(pass, coll->text()); break;
    }
    return pass.step == LoopStep::Leave ? nullptr : pass.result;
  }

 private:
  // One pass of the body with the loop variables bound; false when the loop ends.
  struct Pass {
    const ForeachCode& loop;
    State& st;
    ValueRef result = st.EmptyString;
    LoopStep step = LoopStep::Next;

    bool operator()(ValueRef key, const ValueRef& item) {
      st.Set(loop.first_, std::move(key));
      if (loop.second_) st.Set(*loop.second_, item);
      step = runBody(st, *loop.body_, result);
      return step == LoopStep::Next;
    }
  };

  // The elements the list held when the loop began: the body's changes do not move the passes.
  static void overList(Pass& pass, const std::vector<ValueRef>& items) {
    const std::vector<ValueRef> snapshot = items;
    for (size_t i = 0; i < snapshot.size(); ++i) {
      if (!pass(NewInteger(static_cast<int64_t>(i)), snapshot[i])) break;
    }
  }

  // Keys are taken first so that changes made by the body never disturb the iteration;
  // entries removed before they are reached are skipped.
  static void overMap(Pass& pass, const Value& map) {
    std::vector<std::string> keys;
    keys.reserve(map.entries().size());
    for (const auto& [k, v] : map.entries()) keys.push_back(k);
    for (const std::string& k : keys) {
      auto it = map.entries().find(k);
      if (it == map.entries().end()) continue;
      ValueRef item = it->second;
      if (!pass(Value::newString(k), item)) break;
    }
  }

  static void overTable(Pass& pass, const Table& table) {
    const int64_t h = table.H;
    for (int64_t r = 0; r < h; ++r) {
      TableRef row = table.Row(r);
      if (!row || !pass(NewInteger(r), Value::newTable(row))) break;
    }
  }

  static void overText(Pass& pass, std::string_view text) {
    for (const CodePoint& cp : CodePoints(text, IllFormed::Replace)) {
      if (!pass(NewInteger(static_cast<int64_t>(cp.offset)), Value::newString(cp.text))) break;
    }
  }

  CodePtr collection_, body_;
  NameId first_;
  std::optional<NameId> second_;
};

}  // namespace

CodePtr compileWhile(const Node& n) { return std::make_unique<WhileCode>(n); }
CodePtr compileForeach(const Node& n) { return std::make_unique<ForeachCode>(n); }

}  // namespace mora
