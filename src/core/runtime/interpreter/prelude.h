// The prelude: definitions and aliases written in the language itself, run by the first state.
#pragma once

namespace mora {

extern const char* const kPrelude;

}  // namespace mora
