// The path commands, registered together with the file commands by fileCommands().
#pragma once

#include <span>

#include "core/runtime/builtins/registry.h"

namespace mora {

std::span<const CommandEntry> pathCommands();

}  // namespace mora
