// The registration tables of the command families; registry.cpp merges them.
#pragma once

#include <span>

#include "core/runtime/builtins/registry.h"

namespace mora {

std::span<const CommandEntry> interpreterCommands();
std::span<const CommandEntry> arithmeticCommands();
std::span<const CommandEntry> consoleCommands();
std::span<const CommandEntry> listCommands();
std::span<const CommandEntry> elementCommands();
std::span<const CommandEntry> tableCommands();
std::span<const CommandEntry> stringCommands();
std::span<const CommandEntry> higherOrderCommands();
std::span<const CommandEntry> jsonCommands();
std::span<const CommandEntry> fileCommands();
std::span<const CommandEntry> processCommands();
std::span<const CommandEntry> encodingCommands();
std::span<const CommandEntry> regexpCommands();
std::span<const CommandEntry> pathCommands();

}  // namespace mora
