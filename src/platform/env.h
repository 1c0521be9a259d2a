// The process's environment variables, the user's home directory and the current directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

// The variable's value, or none when it is unset; no variable's name holds a NUL byte. On
// Windows names are compared as the system does, without case.
std::optional<std::string> getEnv(const std::string& name);

// The names of all the variables set, in the order the environment holds them. On Windows
// without the hidden entries whose names begin with '=' (each drive's current directory).
std::vector<std::string> environmentNames();

// Sets the variable for this process and every program started later. POSIX refuses an empty
// name or one holding '=' or a NUL byte: "setenv NAME: Invalid argument"; Windows refuses them
// with texts of its own ("setenv A=B: variable name holds '='").
Result<void> setEnv(const std::string& name, const std::string& value);

// POSIX: $HOME when set and not empty, else the user's entry in the password database.
// Windows: USERPROFILE when set and not empty, else the user's profile folder.
Result<std::string> homeDirectory();

Result<std::string> currentDirectory();

// "chdir PATH: reason" on failure; the current directory is then unchanged.
Result<void> changeDirectory(const std::string& path);

}  // namespace mora::platform
