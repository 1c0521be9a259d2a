#include "core/runtime/builtins/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

// Every family's table is merged into one registry; a name or alias given twice would make
// registration throw, so reaching the counts proves uniqueness too.
TEST(Registry, HoldsEveryCommandAndAliasOnce) {
  auto st = NewState();
  std::set<std::string> all;
  for (const std::string_view n : builtinNames()) all.emplace(n);
  for (const std::string_view a : builtinAliasNames()) all.emplace(a);
  EXPECT_EQ(builtinNames().size(), 113u);
  EXPECT_EQ(builtinAliasNames().size(), 109u);
  EXPECT_EQ(all.size(), 113u + 109u);
}

// Commands that call others directly name them once; a name that is no command would have
// made registration throw, so the shell would not start.
TEST(Registry, CommandReferencesAreResolvedWhenTheRegistryIsFilled) {
  auto st = NewState();
  ASSERT_FALSE(commandRefs().empty());
  for (const CommandRef* ref : commandRefs()) {
    ASSERT_NE(ref->get(), nullptr) << ref->name();
    EXPECT_EQ((*ref)->name, ref->name());
  }
}

TEST(Registry, ResolvesAliasesAndCapitalisedNamesOnly) {
  auto st = NewState();
  struct Case {
    const char* name;
    const char* full;  // nullptr: not a built-in
    // clang-format off
  } cases[] = {
      {"ls", "List-Directory"}, {"has?", "Has-Element?"}, {"where", "Filter"},
      {"Sort", "Sort"},         {"sort", "Sort"},         {"add", "Add"},
      {"list-directory", nullptr}, {"Nosuch", nullptr},   {"A", nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Builtin* b = findBuiltin(c.name);
    if (c.full) {
      ASSERT_NE(b, nullptr) << c.name;
      EXPECT_EQ(b->name, c.full) << c.name;
    } else {
      EXPECT_EQ(b, nullptr) << c.name;
    }
  }
}

}  // namespace
}  // namespace mora
