// JSON commands: decoding and encoding values.
#include <string>

#include "core/runtime/builtins/families.h"
#include "core/runtime/values/json.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

ValueRef cmdDecode(State& st, const Args& args, const Params&) {
  auto decoded = jsonDecode(args[0]->ToString(), st.EmptyString);
  if (!decoded) st.fail(decoded.error());
  return std::move(decoded.value());
}

ValueRef cmdEncode(State& st, const Args& args, const Params& params) {
  auto text = jsonEncode(*args[0], params.has("Pretty"));
  if (!text) st.fail(text.error());
  return Value::newString(std::move(text.value()));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Json-Decode", {"json"}, 1, cmdDecode},
    {"Json-Encode", {"json!"}, 1, cmdEncode},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> jsonCommands() { return kCommands; }

}  // namespace mora
