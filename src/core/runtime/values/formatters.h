// Display formatters: a value may carry the name of one, which the display form applies.
#pragma once

#include <string_view>

#include "core/runtime/values/value.h"

namespace mora {

class State;

using FormatterFn = ValueRef (*)(State& st, const ValueRef& v);

// Registers "fileList" (once per process).
void registerFormatters();

// The value to display in place of v, by v's formatter; v itself when it has none.
ValueRef applyFormatter(State& st, const ValueRef& v);

}  // namespace mora
