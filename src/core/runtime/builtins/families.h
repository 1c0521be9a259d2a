// The registration tables of the command families; registry.cpp merges them.
#pragma once

#include <span>

#include "core/runtime/builtins/registry.h"

namespace mora {

std::span<const CommandEntry> interpreterCommands();
std::span<const CommandEntry> arithmeticCommands();
std::span<const CommandEntry> consoleCommands();

}  // namespace mora
