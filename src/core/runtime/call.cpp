#include "core/runtime/call.h"

#include <fmt/format.h>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/eval.h"
#include "core/runtime/external.h"
#include "core/runtime/state.h"

namespace mora {

DepthGuard::DepthGuard(State& st) : st_(st) {
  if (st_.depth >= kMaxCallDepth) {
    try {
      st_.fail(fmt::format("maximum nesting depth of {} calls exceeded", kMaxCallDepth));
    } catch (RtThrow& t) {
      t.err->prefixed = true;
      throw;
    }
  }
  ++st_.depth;
}

DepthGuard::~DepthGuard() { --st_.depth; }

PreparedCall prepare_call(State& st, const Node& n) {
  PreparedCall pc;
  pc.name = n.T->utf8();
  pc.statement = n.F;
  pc.args.reserve(n.L.size());
  for (const NodeRef& arg : n.L) {
    if (arg->Tag != NodeTag::Spread) {
      pc.args.push_back(walk(st, *arg));
      continue;
    }
    ValueRef v = walk(st, *arg->A);
    if (v->IsList()) {
      for (const ValueRef& item : v->items()) pc.args.push_back(item);
    } else if (v->IsMap()) {
      for (const auto& [k, item] : v->entries()) pc.params.set(k, item);
    } else {
      st.fail("this value is not expandable");
    }
  }
  for (const auto& [name, valueNode] : n.M) {
    pc.params.set(name, valueNode ? walk(st, *valueNode) : nullptr);
  }
  return pc;
}

namespace {

// Keeps a command's name on the call stack, and a definition's scope on the scope stack, for
// exactly as long as the call runs, however it ends.
class CallFrame {
 public:
  CallFrame(State& st, const std::string& name, bool withScope) : st_(st), scope_(withScope) {
    st_.push_call(name);
    if (scope_) st_.descend();
  }
  ~CallFrame() {
    if (scope_) st_.ascend();
    st_.pop_call();
  }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

 private:
  State& st_;
  bool scope_;
};

ValueRef callDefinition(State& st, const std::string& target, const Definition& def,
                        const Args& args, const Params& params) {
  if (args.size() < def.Params.size()) {
    st.fail(fmt::format("{}: expected at least {} argument(s), got {}", def.Name,
                        def.Params.size(), args.size()));
  }
  ValueRef paramMap = Value::newMap();
  for (const auto& [k, v] : params) paramMap->entries()[k] = v ? v : st.YesString;

  DepthGuard depth(st);
  CallFrame frame(st, target, true);
  st.Set("me", Value::newString(target));
  st.Set("args", Value::newList(args));
  st.Set("argc", NewInteger(static_cast<int64_t>(args.size())));
  if (args.size() >= 2) st.Set("that", args[1]);
  if (!args.empty()) st.Set("it", args[0]);
  st.Set("params", paramMap);
  for (size_t i = 0; i < def.Params.size(); ++i) st.Set(def.Params[i], args[i]);

  // The body is shared with the definition, which a redefinition may drop while it runs.
  const NodeRef body = def.Body;
  ValueRef v = walkGuarded(st, *body);
  if (v) return v;
  if (st.jump == State::Jump::Return) {
    st.jump = State::Jump::None;
    return std::move(st.jumpValue);
  }
  // break and continue leave the call to end the caller's innermost loop.
  if (st.jump != State::Jump::None) st.panic(st.takeJumpAsError());
  st.repanic();
  return st.EmptyString;
}

}  // namespace

ValueRef call(State& st, const std::string& name, const Args& args, const Params& params,
              bool statement) {
  auto alias = st.synonyms.find(name);
  // A copy: the body may redefine aliases while the call runs.
  const std::string target = alias == st.synonyms.end() ? name : alias->second;

  auto def = st.defs.find(target);
  if (def != st.defs.end()) {
    const DefinitionRef keep = def->second;
    return callDefinition(st, target, *keep, args, params);
  }
  if (const Builtin* b = findBuiltin(target)) {
    CallFrame frame(st, b->name, false);
    return b->invoke(st, args, params);
  }
  return runExternal(st, target, args, statement);
}

}  // namespace mora
