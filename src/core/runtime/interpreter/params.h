// Arguments of a command call: positional values and named parameters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/runtime/values/value.h"

namespace mora {

using Args = std::vector<ValueRef>;

// Named parameters, names with their first letter in upper case as the lexer makes them.
// A flag (a parameter written without a value) is present with a null value. Most calls have
// none, so the table is made only when the first one is set.
class Params {
 public:
  bool has(std::string_view name) const { return map_ && map_->find(name) != map_->end(); }
  // The value, or null for a flag or an absent parameter.
  ValueRef get(std::string_view name) const {
    if (!map_) return nullptr;
    auto it = map_->find(name);
    return it == map_->end() ? nullptr : it->second;
  }
  void set(std::string name, ValueRef v) {
    if (!map_) map_ = std::make_unique<Map>();
    (*map_)[std::move(name)] = std::move(v);
  }
  bool empty() const { return !map_ || map_->empty(); }
  size_t size() const { return map_ ? map_->size() : 0; }
  auto begin() const { return map_ ? map_->cbegin() : noEntries().cbegin(); }
  auto end() const { return map_ ? map_->cend() : noEntries().cend(); }

 private:
  // Looked up by string_view without making a string of the name.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using Map = std::unordered_map<std::string, ValueRef, NameHash, std::equal_to<>>;
  static const Map& noEntries() {
    static const Map none;
    return none;
  }
  std::unique_ptr<Map> map_;
};

}  // namespace mora
