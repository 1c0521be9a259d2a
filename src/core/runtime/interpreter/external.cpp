#include "core/runtime/interpreter/external.h"

#include "core/runtime/interpreter/state.h"
#include "platform/process.h"

namespace mora {

ValueRef runExternal(State& st, const std::string& program, const Args& args, bool statement) {
  platform::Arguments texts;
  texts.reserve(args.size());
  for (const ValueRef& a : args) texts.push_back(a->ToString());

  auto run =
      statement ? platform::runProgram(program, texts) : platform::captureProgram(program, texts);
  if (!run) {
    st.Set("?", NewInteger(-1));
    st.fail(run.error());
  }
  const int status = run.value().status;
  st.Set("?", NewInteger(status));
  if (run.value().outOfMemory) st.fail("out of memory");
  if (statement) return st.EmptyString;
  // A program that fails yields nothing: its output is discarded.
  return Value::newString(status == 0 ? std::move(run.value().output) : std::string());
}

}  // namespace mora
