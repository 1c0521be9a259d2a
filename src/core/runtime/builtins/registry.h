// The registry of built-in commands and their aliases, filled once per process.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/runtime/interpreter/params.h"
#include "core/runtime/values/value.h"

namespace mora {

class State;

// Every built-in command has this signature; args.size() is the positional argument count.
using BuiltinFn = ValueRef (*)(State& st, const Args& args, const Params& params);

// A command's form for exactly two positional arguments and no named ones, where it has one:
// the operators call it without building an argument vector.
using BinaryFn = ValueRef (*)(State& st, const ValueRef& left, const ValueRef& right);

// A comparison's answer as a truth value, where the command has one: conditions test it
// without making the yes-or-no value.
using TestFn = bool (*)(const ValueRef& left, const ValueRef& right);

struct Builtin {
  std::string_view name;  // the full name, pushed on the call stack (a static text)
  int64_t min = 0;        // minimum number of positional arguments
  BuiltinFn fn = nullptr;
  BinaryFn binary = nullptr;
  TestFn test = nullptr;

  // Checks the argument count and runs the command.
  ValueRef invoke(State& st, const Args& args, const Params& params) const;
};

// One row of a family's registration table.
struct CommandEntry {
  const char* name;
  std::array<const char*, 2> aliases;  // nullptr where there is none
  int64_t min;
  BuiltinFn fn;
  BinaryFn binary = nullptr;
  TestFn test = nullptr;
};

// Resolves a built-in alias, then a capitalised full name; null when there is none.
const Builtin* findBuiltin(std::string_view name);
// A command by its full name, for callers that go straight to the table (operators, commands
// that call other commands directly).
const Builtin& builtinByName(std::string_view fullName);

// A built-in command that another command calls directly, named at namespace scope where it
// is used. Every one is looked up when the registry is filled, so a wrong name stops the shell
// with the first command run (and the registry's test) instead of failing, later, only the
// command that needs it.
class CommandRef {
 public:
  explicit CommandRef(std::string_view fullName);
  CommandRef(const CommandRef&) = delete;
  CommandRef& operator=(const CommandRef&) = delete;

  const Builtin& operator*() const { return *command_; }
  const Builtin* operator->() const { return command_; }
  const Builtin* get() const { return command_; }
  std::string_view name() const { return name_; }

 private:
  friend struct CommandRefResolver;
  std::string_view name_;
  const Builtin* command_ = nullptr;
};

// Every command reference of the program, each resolved when the registry is filled.
std::span<const CommandRef* const> commandRefs();

// All registered full names and aliases (for checks and documentation).
std::span<const std::string_view> builtinNames();
std::span<const std::string_view> builtinAliasNames();

}  // namespace mora
