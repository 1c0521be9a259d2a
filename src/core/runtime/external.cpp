#include "core/runtime/external.h"

#include "core/runtime/state.h"

namespace mora {

ValueRef runExternal(State& st, const std::string& program, const Args&, bool) {
  st.Set("?", NewInteger(-1));
  st.fail(program + ": program not found");
}

}  // namespace mora
