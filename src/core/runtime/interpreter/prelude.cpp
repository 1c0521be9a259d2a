#include "core/runtime/interpreter/prelude.h"

namespace mora {

// Users may redefine any of these; the shell's prompt comes from Get-Prompt.
const char* const kPrelude = R"mora(
def List-Sum $l { List-Fold $l @{ $it + $that } }
def List-Product $l { List-Fold $l @{ $it * $that } }
Define-Alias sum List-Sum
Define-Alias product List-Product
def cp { Path-Move :Copy ::$args }
def empty? $v {
  if (Is-Table? $v) { return (Table-Rows $v | ne? 0) }
  (Get-Length $v) != 0
}
def !empty? $v { empty? $v | Not }
def Get-Prompt { (Get-Location) ~ "> " }
def glob? $s $pat { $s | Path-Glob :Pattern: $pat }
def date {
  $t = (Time-Now)
  $fmt = "%X %x"
  if (Has-Element? $params Format) { $fmt = (Get-Element $params Format) }
  if ($argc >= 1) { $t = (Get-Element $args 0) }
  $t | Format-Time $fmt
}
def String-Trim $s { $s | String-TrimLeft ::$params | String-TrimRight ::$params }
Define-Alias trim String-Trim
)mora";

}  // namespace mora
