#include "core/ast/name_table.h"

#include <deque>
#include <unordered_map>

namespace mora {
namespace {

// The numbers of the names, keyed by views into nameTexts(). The interpreter runs on one
// thread, so the table needs no lock.
std::unordered_map<std::string_view, NameId>& nameIds() {
  static std::unordered_map<std::string_view, NameId> ids;
  return ids;
}

}  // namespace


NameId internName(std::string_view name) {
  auto it = nameIds().find(name);
  if (it != nameIds().end()) return it->second;
  std::deque<std::string>& texts = nameTexts();
  const auto id = static_cast<NameId>(texts.size());
  texts.emplace_back(name);
  nameIds().emplace(texts.back(), id);
  return id;
}

std::optional<NameId> findName(std::string_view name) {
  auto it = nameIds().find(name);
  if (it == nameIds().end()) return std::nullopt;
  return it->second;
}

}  // namespace mora
