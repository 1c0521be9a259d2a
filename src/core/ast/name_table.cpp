#include "core/ast/name_table.h"

#include <deque>
#include <unordered_map>

namespace mora {
namespace {

// The interpreter runs on one thread, so the table needs no lock.
struct NameTable {
  std::deque<std::string> texts;  // a deque: growing it never moves a text
  std::unordered_map<std::string_view, NameId> ids;  // views into texts
};

NameTable& table() {
  static NameTable t;
  return t;
}

}  // namespace

NameId internName(std::string_view name) {
  NameTable& t = table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  const auto id = static_cast<NameId>(t.texts.size());
  t.texts.emplace_back(name);
  t.ids.emplace(t.texts.back(), id);
  return id;
}

std::optional<NameId> findName(std::string_view name) {
  const NameTable& t = table();
  auto it = t.ids.find(name);
  if (it == t.ids.end()) return std::nullopt;
  return it->second;
}

const std::string& nameText(NameId id) { return table().texts[id]; }

}  // namespace mora
