#include "core/runtime/builtins/registry.h"

#include <fmt/format.h>

#include <cctype>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/state.h"

namespace mora {

// Fills in the command a reference names, from the registry being built.
struct CommandRefResolver {
  template <class Map>
  static void resolve(CommandRef& ref, const Map& builtins) {
    auto it = builtins.find(ref.name_);
    if (it == builtins.end())
      throw std::logic_error(fmt::format("no built-in command {}", ref.name_));
    ref.command_ = &it->second;
  }
};

namespace {

// Keyed by the static texts of the registration tables, so registering copies no name.
struct Registry {
  std::unordered_map<std::string_view, Builtin> builtins;          // full name → command
  std::unordered_map<std::string_view, std::string_view> aliases;  // alias → full name
  std::vector<std::string_view> names, aliasNames;
};

// Filled by the references' constructors before main runs.
std::vector<CommandRef*>& mutableCommandRefs() {
  static std::vector<CommandRef*> refs;
  return refs;
}

void registerBuiltin(Registry& r, const CommandEntry& e) {
  if (r.builtins.count(e.name) || r.aliases.count(e.name)) {
    throw std::logic_error(fmt::format("command registered twice: {}", e.name));
  }
  r.builtins.emplace(e.name, Builtin{e.name, e.min, e.fn, e.binary, e.test});
  r.names.push_back(e.name);
  for (const char* alias : e.aliases) {
    if (!alias) continue;
    if (r.builtins.count(alias) || r.aliases.count(alias)) {
      throw std::logic_error(fmt::format("alias registered twice: {}", alias));
    }
    r.aliases.emplace(alias, e.name);
    r.aliasNames.push_back(alias);
  }
}

Registry filledRegistry() {
  using Family = std::span<const CommandEntry> (*)();
  // clang-format off
  static const Family families[] = {
      interpreterCommands,
      arithmeticCommands,
      consoleCommands,
      listCommands,
      elementCommands,
      tableCommands,
      stringCommands,
      higherOrderCommands,
      jsonCommands,
      fileCommands,
      processCommands,
      encodingCommands,
      regexpCommands,
      pathCommands,
  };
  // clang-format on
  size_t commands = 0;
  for (Family family : families) commands += family().size();
  Registry r;
  r.builtins.reserve(commands);
  r.aliases.reserve(commands);
  r.names.reserve(commands);
  r.aliasNames.reserve(commands);
  for (Family family : families) {
    for (const CommandEntry& e : family()) registerBuiltin(r, e);
  }
  // The map's nodes stay where they are when the registry is moved out of here.
  for (CommandRef* ref : mutableCommandRefs()) CommandRefResolver::resolve(*ref, r.builtins);
  return r;
}

// Filled when first used: a run that calls no built-in command registers none.
const Registry& registry() {
  static const Registry r = filledRegistry();
  return r;
}

}  // namespace

ValueRef Builtin::invoke(State& st, const Args& args, const Params& params) const {
  // Commands index args up to min without a check of their own, so this test comes before fn; fail
  // leaves by an exception.
  if (static_cast<int64_t>(args.size()) < min) {
    st.fail(fmt::format("expected at least {} argument(s), got {}", min, args.size()));
  }
  return fn(st, args, params);
}

CommandRef::CommandRef(std::string_view fullName) : name_(fullName) {
  mutableCommandRefs().push_back(this);
}

std::span<const CommandRef* const> commandRefs() {
  (void)registry();
  return mutableCommandRefs();
}

const Builtin* findBuiltin(std::string_view name) {
  const Registry& r = registry();
  auto alias = r.aliases.find(name);
  if (alias != r.aliases.end()) return findBuiltin(alias->second);
  if (name.size() < 2 || !std::isupper(static_cast<unsigned char>(name[0]))) return nullptr;
  auto it = r.builtins.find(name);
  return it == r.builtins.end() ? nullptr : &it->second;
}

const Builtin& builtinByName(std::string_view fullName) {
  auto it = registry().builtins.find(fullName);
  if (it == registry().builtins.end()) {
    throw std::logic_error(fmt::format("no built-in command {}", fullName));
  }
  return it->second;
}

std::span<const std::string_view> builtinNames() { return registry().names; }
std::span<const std::string_view> builtinAliasNames() { return registry().aliasNames; }

}  // namespace mora
