// Arguments of a command call: positional values and named parameters.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/runtime/value.h"

namespace mora {

using Args = std::vector<ValueRef>;

// Named parameters, names with their first letter in upper case as the lexer makes them.
// A flag (a parameter written without a value) is present with a null value.
class Params {
 public:
  bool has(std::string_view name) const { return map_.find(std::string(name)) != map_.end(); }
  // The value, or null for a flag or an absent parameter.
  ValueRef get(std::string_view name) const {
    auto it = map_.find(std::string(name));
    return it == map_.end() ? nullptr : it->second;
  }
  void set(std::string name, ValueRef v) { map_[std::move(name)] = std::move(v); }
  bool empty() const { return map_.empty(); }
  size_t size() const { return map_.size(); }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }

 private:
  std::unordered_map<std::string, ValueRef> map_;
};

}  // namespace mora
