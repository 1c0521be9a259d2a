#include "core/runtime/interpreter/call.h"

#include <fmt/format.h>

#include <cassert>
#include <iterator>
#include <memory>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/interpreter/code.h"
#include "core/runtime/interpreter/external.h"
#include "core/runtime/interpreter/runtime.h"
#include "core/runtime/interpreter/state.h"

namespace mora {

DepthGuard::DepthGuard(State& st) : st_(st) {
  if (st_.depth >= kMaxCallDepth) {
    st_.failOnce(fmt::format("maximum nesting depth of {} calls exceeded", kMaxCallDepth));
  }
  ++st_.depth;
}

DepthGuard::~DepthGuard() { --st_.depth; }

ValueRef callDefinition(State& st, UserDefinition* target, std::span<ValueRef> args,
                        const Params& params) {
  assert(runtime().onOwnThread());
  // Held here: a redefinition while the body runs may drop the target's references.
  const UserDefinitionRef keep(target);
  const UserDefinition& def = *keep;
  const std::vector<NameId>& declared = def.code->params();
  if (args.size() < declared.size()) {
    st.fail(fmt::format("{}: expected at least {} argument(s), got {}", def.name, declared.size(),
                        args.size()));
  }
  DepthGuard depth(st);
  CallFrame frame(st, def.name);
  ScopeFrame scope(st);  // closed before the name leaves the call stack
  // The parameters read the arguments as bound, before the body can change them.
  const Args& given = st.bindImplicit(def.nameValue, args, params);
  for (size_t i = 0; i < declared.size(); ++i) st.Set(declared[i], given[i]);

  if (ValueRef v = walkGuarded(st, def.code->body())) return v;
  if (st.outcome().Tag == RtErrorTag::ReturnOut) return st.takeReturned();
  // Failures go on with this definition's name in front; break and continue leave the call
  // to end the caller's innermost loop.
  st.reraiseOutcome();
}

CallTarget resolve(State& st, const std::string& name) {
  CallTarget t;
  auto alias = st.synonyms.find(name);
  t.name = alias == st.synonyms.end() ? name : alias->second;
  auto def = st.defs.find(t.name);
  if (def != st.defs.end()) {
    t.def = def->second.get();
  } else {
    t.builtin = findBuiltin(t.name);
  }
  return t;
}

void ResolvedName::refresh(State& st, const std::string& name) {
  target_ = resolve(st, name);
  generation_ = st.namesGeneration;
}

ValueRef call(State& st, const std::string& name, const Args& args, const Params& params,
              bool statement) {
  return call(st, resolve(st, name), args, params, statement);
}

ValueRef call(State& st, const CallTarget& target, const Args& args, const Params& params,
              bool statement) {
  if (target.def) {
    Args copy = st.takeArgVector();
    copy.assign(args.begin(), args.end());
    ValueRef result = callDefinition(st, target.def, copy, params);
    st.recycle(std::move(copy));  // emptied by the definition
    return result;
  }
  if (target.builtin) return callBuiltin(st, *target.builtin, args, params);
  return runExternal(st, target.name, args, statement);
}

ValueRef callCommand(State& st, const CallTarget& target, std::span<ValueRef> args,
                     const Params& params, bool statement) {
  Args moved = st.takeArgVector();
  moved.assign(std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
  ValueRef result = call(st, target, std::as_const(moved), params, statement);
  st.recycle(std::move(moved));
  return result;
}

ValueRef callBuiltin(State& st, const Builtin& command, const Args& args, const Params& params) {
  return runAsCommand(st, command.name, [&] { return command.invoke(st, args, params); });
}

}  // namespace mora
