// Command calls: argument evaluation, name resolution and parameter binding.
#pragma once

#include <string>

#include "core/ast/node.h"
#include "core/runtime/params.h"
#include "core/runtime/value.h"

namespace mora {

class State;

// Deepest nesting of definition calls and loaded files; beyond it a call fails instead of
// exhausting the stack. The interpreter thread's 1 GiB stack leaves each level about 100 KiB.
// Sanitizer builds use several times more stack per level, and AddressSanitizer cannot unwind
// an exception thrown more than 64 MiB below the top of a stack, so they stop earlier.
#ifdef MORA_SANITIZE
constexpr int kMaxCallDepth = 2000;
#else
constexpr int kMaxCallDepth = 10000;
#endif

struct PreparedCall {
  std::string name;
  Args args;
  Params params;
  bool statement = false;  // the call is a whole statement: external programs use the console
};

// Evaluates a call node's positional arguments (spreading lists and maps) and then its named
// parameters.
PreparedCall prepare_call(State& st, const Node& callNode);

// Runs a command by name: run-time alias, user definition, built-in alias or command, external
// program, in that order.
ValueRef call(State& st, const std::string& name, const Args& args, const Params& params,
              bool statement);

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

}  // namespace mora
