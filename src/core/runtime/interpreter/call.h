// Command calls: argument evaluation, name resolution and parameter binding.
#pragma once

#include <span>
#include <string>
#include <utility>

#include "core/ast/node.h"
#include "core/runtime/interpreter/fast_paths.h"
#include "core/runtime/interpreter/params.h"
#include "core/runtime/interpreter/state.h"
#include "core/runtime/values/value.h"

namespace mora {

class State;
struct Builtin;

// The stack whoever runs the interpreter gives it (the shell, the fuzz targets).
constexpr size_t kInterpreterStack = size_t{1} << 30;

// Deepest nesting of definition calls and loaded files; beyond it a call fails instead of
// exhausting the stack. kInterpreterStack leaves each level about 100 KiB.
// Sanitizer builds use several times more stack per level, and AddressSanitizer cannot unwind
// an exception thrown more than 64 MiB below the top of a stack, so they stop earlier.
#ifdef MORA_SANITIZE
constexpr int kMaxCallDepth = 2000;
#else
constexpr int kMaxCallDepth = 10000;
#endif

// What a command name resolves to: a user definition, else a built-in command, else (neither
// set) an external program; `name` is the name after run-time alias resolution. The
// definition is not owned: State::defs holds it for as long as the names generation the
// target was resolved under lasts, and a call node's cache must not own the definition whose
// body holds that node.
struct CallTarget {
  std::string name;
  UserDefinition* def = nullptr;
  const Builtin* builtin = nullptr;
};

// Resolves a name: run-time alias, user definition, built-in alias or command, external
// program, in that order.
CallTarget resolve(State& st, const std::string& name);

// What one command name resolves to, for a place that calls the same name again and again
// (a call site, a comparator); resolved afresh only once definitions or aliases changed.
class ResolvedName {
 public:
  const CallTarget& get(State& st, const std::string& name) {
    if (!kFastPaths || generation_ != st.namesGeneration) refresh(st, name);
    return target_;
  }
  // Whether the name resolved to a definition when last resolved, which it still may not.
  bool wasDefinition() const { return target_.def; }

 private:
  void refresh(State& st, const std::string& name);
  CallTarget target_;
  uint64_t generation_ = 0;  // State::namesGeneration when resolved; never 0 for a state
};

// Runs a command by name.
ValueRef call(State& st, const std::string& name, const Args& args, const Params& params,
              bool statement);
// Runs a resolved command. The target may be changed by the command itself (a definition
// whose body resolves the same name again); nothing of it is read once the command runs.
ValueRef call(State& st, const CallTarget& target, const Args& args, const Params& params,
              bool statement);
// Runs a user definition, whose $args keep the arguments given up to it (moved from `args`).
ValueRef callDefinition(State& st, UserDefinition* def, std::span<ValueRef> args,
                        const Params& params);
// Runs a built-in command called by name.
ValueRef callBuiltin(State& st, const Builtin& command, const Args& args, const Params& params);
// The same as call for a caller that gives up its arguments, inline for the commands, whose
// calls repeat the most.
inline ValueRef call(State& st, const CallTarget& target, Args&& args, const Params& params,
                     bool statement) {
  if (target.def) return callDefinition(st, target.def, args, params);
  if (target.builtin) return callBuiltin(st, *target.builtin, args, params);
  return call(st, target, std::as_const(args), params, statement);
}
// Runs a command that is no definition with arguments given up (moved from `args`).
ValueRef callCommand(State& st, const CallTarget& target, std::span<ValueRef> args,
                     const Params& params, bool statement);
// The same as call for arguments the caller holds and gives up: moved from there into a
// definition's arguments, or into a vector for any other command.
inline ValueRef call(State& st, const CallTarget& target, std::span<ValueRef> args,
                     const Params& params, bool statement) {
  if (target.def) return callDefinition(st, target.def, args, params);
  return callCommand(st, target, args, params, statement);
}
// Counts one level of nesting (a definition call or a loaded file) for as long as it lives.
class DepthGuard {
 public:
  explicit DepthGuard(State& st);
  ~DepthGuard();
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  State& st_;
};

// Keeps a command's name on the call stack for exactly as long as the call runs, however it
// ends.
class CallFrame {
 public:
  CallFrame(State& st, std::string_view name) : st_(st) { st_.push_call(name); }
  ~CallFrame() { st_.pop_call(); }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

 private:
  State& st_;
};

// Keeps a definition call's scope open for exactly as long as the call runs, however it ends.
class ScopeFrame {
 public:
  explicit ScopeFrame(State& st) : st_(st), start_(st.descend()) {}
  ~ScopeFrame() { st_.ascend(start_); }
  ScopeFrame(const ScopeFrame&) = delete;
  ScopeFrame& operator=(const ScopeFrame&) = delete;

 private:
  State& st_;
  size_t start_;
};

// Runs `body` as the built-in command `name` runs: its name on the call stack while it runs,
// and a failure raised before any name was known (RtError::awaitsName) named after it.
template <class Body>
auto runAsCommand(State& st, std::string_view name, Body&& body) {
  CallFrame frame(st, name);
  try {
    return body();
  } catch (RtThrow& t) {
    st.nameFailure(*t.err);
    throw;
  }
}

}  // namespace mora
