#include "core/runtime/interpreter/prelude.h"

#include <string>
#include <vector>

#include "core/runtime/interpreter/definition.h"
#include "core/runtime/interpreter/state.h"

namespace mora {

namespace {

// Users may redefine any of these; the shell's prompt comes from Get-Prompt.
const PreludeStatement kPrelude[] = {
    {.name = "List-Sum", .params = {"l"}, .body = "List-Fold $l @{ $it + $that }"},
    {.name = "List-Product", .params = {"l"}, .body = "List-Fold $l @{ $it * $that }"},
    {.name = "sum", .target = "List-Sum"},
    {.name = "product", .target = "List-Product"},
    {.name = "cp", .body = "Path-Move :Copy ::$args"},
    {.name = "empty?", .params = {"v"}, .body = R"mora(
  if (Is-Table? $v) { return (Table-Rows $v | ne? 0) }
  (Get-Length $v) != 0
)mora"},
    {.name = "!empty?", .params = {"v"}, .body = "empty? $v | Not"},
    {.name = "Get-Prompt", .body = R"mora((Get-Location) ~ "> ")mora"},
    {.name = "glob?", .params = {"s", "pat"}, .body = "$s | Path-Glob :Pattern: $pat"},
    {.name = "date", .body = R"mora(
  $t = (Time-Now)
  $fmt = "%X %x"
  if (Has-Element? $params Format) { $fmt = (Get-Element $params Format) }
  if ($argc >= 1) { $t = (Get-Element $args 0) }
  $t | Format-Time $fmt
)mora"},
    {.name = "String-Trim",
     .params = {"s"},
     .body = "$s | String-TrimLeft ::$params | String-TrimRight ::$params"},
    {.name = "trim", .target = "String-Trim"},
};

}  // namespace

std::span<const PreludeStatement> preludeStatements() { return kPrelude; }

void installPrelude(State& st) {
  for (const PreludeStatement& s : kPrelude) {
    if (s.target) {
      st.defineAlias(s.name, s.target);
      continue;
    }
    std::vector<std::string> params;
    for (const char* p : s.params) {
      if (p) params.emplace_back(p);
    }
    st.define(make<UserDefinition>(s.name, make<DefinitionCode>(params, s.body)));
  }
}

}  // namespace mora
