// The command reference in docs/commands.md must name exactly the registered commands, each
// with its own aliases and minimum argument count, so the document cannot drift from the
// registry; and the copy built into the binary for Get-Help must be the document itself.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/lib/commands_reference.h"

namespace mora {
namespace {

constexpr const char* kReferencePath = MORA_TEST_DATA "/../docs/commands.md";

// One "### Name" entry of the document.
struct DocEntry {
  int line = 0;
  std::vector<std::string> aliases;
  bool aliasesLine = false;
  std::optional<int64_t> min;
  bool example = false;  // a ```mora block, or ```text where the output cannot be fixed
};

// The rest of `line` after `prefix`, or nothing when it does not start so.
std::optional<std::string_view> after(std::string_view line, std::string_view prefix) {
  if (!line.starts_with(prefix)) return std::nullopt;
  return line.substr(prefix.size());
}

// Reads the entries: a "### " heading, then its "Aliases:" line, "- Minimum arguments:" item
// and example (anywhere before the next heading). The insides of fenced blocks are skipped,
// so an example's text cannot pass for an entry.
std::map<std::string, DocEntry> readEntries(std::istream& in) {
  std::map<std::string, DocEntry> entries;
  DocEntry* current = nullptr;
  bool inFence = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.starts_with("```")) {
      if (!inFence && current && (line == "```mora" || line == "```text")) current->example = true;
      inFence = !inFence;
      continue;
    }
    if (inFence) continue;
    if (line.starts_with("#")) current = nullptr;
    if (auto name = after(line, "### ")) {
      if (entries.count(std::string(*name))) {
        ADD_FAILURE() << "line " << number << ": " << *name << " twice";
      }
      current = &entries[std::string(*name)];
      current->line = number;
    } else if (!current) {
      continue;
    } else if (auto aliases = after(line, "Aliases: ")) {
      current->aliasesLine = true;
      for (std::string_view alias : backtickedNames(*aliases)) current->aliases.emplace_back(alias);
    } else if (auto min = after(line, "- Minimum arguments: ")) {
      current->min = std::stoll(std::string(*min));
    }
  }
  return entries;
}

TEST(CommandsDoc, NamesEveryCommandWithItsAliasesMinimumAndExample) {
  std::ifstream in(kReferencePath);
  ASSERT_TRUE(in) << "cannot read " << kReferencePath;
  const std::map<std::string, DocEntry> entries = readEntries(in);

  for (const std::string_view view : builtinNames()) {
    const std::string name(view);
    if (!entries.count(name)) ADD_FAILURE() << "command " << name << " is not documented";
  }
  std::set<std::string> documentedAliases;
  for (const auto& [name, entry] : entries) {
    const Builtin* command = findBuiltin(name);
    if (!command || command->name != name) {
      ADD_FAILURE() << "line " << entry.line << ": no command " << name;
      continue;
    }
    if (!entry.aliasesLine) ADD_FAILURE() << name << " has no Aliases line";
    if (!entry.example) ADD_FAILURE() << name << " has no example";
    if (entry.min != command->min) {
      ADD_FAILURE() << name << ": minimum " << entry.min.value_or(-1) << " documented, "
                    << command->min << " registered";
    }
    for (const std::string& alias : entry.aliases) {
      documentedAliases.insert(alias);
      const Builtin* target = findBuiltin(alias);
      if (!target || alias == target->name) {
        ADD_FAILURE() << name << ": no alias " << alias;
      } else if (target->name != name) {
        ADD_FAILURE() << name << ": alias " << alias << " belongs to " << target->name;
      }
    }
  }
  for (const std::string_view view : builtinAliasNames()) {
    const std::string alias(view);
    if (!documentedAliases.count(alias)) {
      ADD_FAILURE() << "alias " << alias << " of " << findBuiltin(alias)->name
                    << " is not documented";
    }
  }
}

// The build embeds the document; a build from a stale copy would show outdated help.
TEST(CommandsDoc, EmbeddedReferenceIsTheDocument) {
  std::ifstream in(kReferencePath, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << kReferencePath;
  const std::string document((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  EXPECT_TRUE(commandsReferenceText() == document)
      << "embedded " << commandsReferenceText().size() << " bytes, document " << document.size();
}

// Every registered command has an entry Get-Help can show, holding its example.
TEST(CommandsDoc, HelpShowsEveryCommandsEntry) {
  for (const std::string_view view : builtinNames()) {
    const std::string name(view);
    const std::optional<std::string> entry = commandHelp(name);
    ASSERT_TRUE(entry) << name;
    EXPECT_TRUE(entry->starts_with(name + "\nAliases: ")) << *entry;
    EXPECT_NE(entry->find("\nExample:\n"), std::string::npos) << name;
    EXPECT_EQ(entry->find("```"), std::string::npos) << name;
  }
  EXPECT_FALSE(commandHelp("Nosuch"));
  EXPECT_FALSE(commandHelp("Families"));
}

}  // namespace
}  // namespace mora
