// Command calls and pipelines.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime/interpreter/call.h"
#include "core/runtime/interpreter/compile.h"

namespace mora {
namespace {

class CallCode final : public Code {
 public:
  explicit CallCode(const Node& n) : name_(n.T->utf8()), statement_(n.F) {
    plain_ = n.M.empty() && n.L.size() <= kHeldArgs;
    for (const NodeRef& arg : n.L) {
      const bool spread = arg->Tag == NodeTag::Spread;
      args_.push_back({compile(spread ? *arg->A : *arg), spread});
      plain_ = plain_ && !spread;
    }
    for (const auto& [name, value] : n.M)
      named_.emplace_back(name, value ? compile(*value) : nullptr);
  }

  ValueRef run(State& st) const override {
    if (kFastPaths && plain_ && target_.wasDefinition()) return runHeld(st);
    return runWith(st, nullptr, statement_);
  }

  // A pipeline stage: the value so far in front of the stage's own arguments, which are
  // evaluated after it; external programs have their output captured.
  [[gnu::always_inline]] ValueRef runWith(State& st, ValueRef first, bool statement) const {
    Args args = st.takeArgVector();
    args.reserve(args_.size() + (first ? 1 : 0));
    if (first) args.push_back(std::move(first));
    Params params;
    prepare_call(st, args, params);
    ValueRef result = call(st, target_.get(st, name_), std::move(args), params, statement);
    st.recycle(std::move(args));  // still here unless a definition took it
    return result;
  }

 private:
  struct Argument {
    CodePtr code;
    bool spread;
  };

  // A few positional arguments of a call that went to a definition before (and most likely
  // does again), held here and moved from here into the definition's arguments.
  ValueRef runHeld(State& st) const {
    ValueRef held[kHeldArgs];
    const size_t n = args_.size();
    for (size_t i = 0; i < n; ++i) held[i] = args_[i].code->run(st);
    return call(st, target_.get(st, name_), std::span(held, n), Params(), statement_);
  }

  // Positional arguments left to right, spreading lists and maps, then the named parameters.
  void prepare_call(State& st, Args& args, Params& params) const {
    for (const Argument& arg : args_) {
      ValueRef v = arg.code->run(st);
      if (!arg.spread) {
        args.push_back(std::move(v));
      } else if (v->IsList()) {
        for (const ValueRef& item : v->items()) args.push_back(item);
      } else if (v->IsMap()) {
        for (const auto& [k, item] : v->entries()) params.set(k, item);
      } else {
        st.fail("this value is not expandable");
      }
    }
    for (const auto& [name, value] : named_) params.set(name, value ? value->run(st) : nullptr);
  }

  static constexpr size_t kHeldArgs = 4;
  std::string name_;
  bool statement_;
  bool plain_;  // at most kHeldArgs positional arguments, none spread, and no named ones
  std::vector<Argument> args_;
  std::vector<std::pair<std::string, CodePtr>> named_;
  mutable ResolvedName target_;
};

class PipelineCode final : public Code {
 public:
  explicit PipelineCode(const Node& n) : first_(compile(*n.L[0])) {
    stages_.reserve(n.L.size() - 1);
    for (size_t i = 1; i < n.L.size(); ++i) stages_.emplace_back(*n.L[i]);
  }
  ValueRef run(State& st) const override {
    ValueRef current = first_->run(st);
    for (const CallCode& stage : stages_) current = stage.runWith(st, std::move(current), false);
    return current;
  }

 private:
  CodePtr first_;
  std::vector<CallCode> stages_;
};

}  // namespace

CodePtr compileCall(const Node& n) { return std::make_unique<CallCode>(n); }
CodePtr compilePipeline(const Node& n) { return std::make_unique<PipelineCode>(n); }

}  // namespace mora
