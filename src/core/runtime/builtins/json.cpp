// JSON commands: decoding and encoding values.
#include <string>

#include "core/runtime/builtins/families.h"
#include "core/runtime/values/json.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

ValueRef cmdDecode(State& st, const Args& args, const Params&) {
  ValueRef decoded;
  std::string error;
  if (!jsonDecode(args[0]->ToString(), st.EmptyString, decoded, error)) st.fail(error);
  return decoded;
}

ValueRef cmdEncode(State& st, const Args& args, const Params& params) {
  std::string text;
  std::string error;
  if (!jsonEncode(*args[0], params.has("Pretty"), text, error)) st.fail(error);
  return Value::newString(std::move(text));
}

const CommandEntry kCommands[] = {
    {"Json-Decode", {"json"}, 1, cmdDecode},
    {"Json-Encode", {"json!"}, 1, cmdEncode},
};

}  // namespace

std::span<const CommandEntry> jsonCommands() { return kCommands; }

}  // namespace mora
