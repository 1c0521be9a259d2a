#include "core/runtime/values/formatters.h"

#include <string>
#include <unordered_map>

#include "core/runtime/values/file_list.h"
#include "core/runtime/values/table.h"

namespace mora {
namespace {

std::unordered_map<std::string, FormatterFn>& formatters() {
  static std::unordered_map<std::string, FormatterFn> table;
  return table;
}

}  // namespace

void registerFormatters() {
  if (!formatters().empty()) return;
  registerFormatterName(kFileListFormatter);
  formatters().emplace(std::string(kFileListFormatter), fileListFormatter);
}

ValueRef applyFormatter(State& st, const ValueRef& v) {
  auto it = formatters().find(std::string(v->formatter()));
  return it == formatters().end() ? v : it->second(st, v);
}

}  // namespace mora
