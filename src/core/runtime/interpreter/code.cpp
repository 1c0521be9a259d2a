#include "core/runtime/interpreter/code.h"

#include <new>
#include <stdexcept>

#include "core/runtime/interpreter/state.h"

namespace mora {

bool Code::test(State& st) const { return run(st)->IsTruthy(); }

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

ValueRef walkGuarded(State& st, const Code& code) {
  try {
    return code.run(st);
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

#ifdef MORA_FUZZ_SANDBOX
namespace {
long fuzzWalkSteps = 0;
}  // namespace

void resetFuzzWalkBudget() { fuzzWalkSteps = 0; }

void countFuzzStep(State& st) {
  if (++fuzzWalkSteps > kFuzzWalkBudget) st.fail("step budget exhausted in the fuzz build");
}
#endif

}  // namespace mora
