// The command reference (docs/commands.md) built into the binary, and the parts of it that
// `Get-Help` shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mora {

// The whole document, as it was when the binary was built (generated at build time).
std::string_view commandsReferenceText();

// The entry of the command with this full name, made readable on a terminal: its heading,
// aliases, arguments, result and failures as written, the example and its output indented.
// Nothing when the reference has no such entry.
std::optional<std::string> commandHelp(std::string_view fullName);

// What the reference says of a command the shell defines in its own language at start-up,
// named by its full name or alias. Nothing when it is none of them.
std::optional<std::string> preludeCommandHelp(std::string_view name);

// The families of the reference, each with its commands, and the commands defined at start-up.
std::string commandFamiliesHelp();

// The names written between backticks on a line of the reference, in order.
std::vector<std::string_view> backtickedNames(std::string_view line);

}  // namespace mora
