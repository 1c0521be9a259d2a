// Variable names as small numbers. Each distinct name gets one number for the life of the
// process, so the interpreter can keep bindings in arrays indexed by it instead of hashing the
// text on every read and write.
//
// The process has one table, made when the first name is numbered and kept to the end of the
// process (the runtime, core/runtime/interpreter/runtime.h, lists it with the rest of what
// lives that long). The parser numbers names, so the table belongs to the front end. The
// interpreter runs on one thread, so it needs no lock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mora {

using NameId = uint32_t;

class NameTable {
 public:
  NameId intern(std::string_view name);
  std::optional<NameId> find(std::string_view name) const;
  const std::string& text(NameId id) const { return texts_[id]; }
  size_t size() const { return texts_.size(); }

 private:
  // A deque, so growing it never moves a text: the keys of ids_ are views into it.
  std::deque<std::string> texts_;
  std::unordered_map<std::string_view, NameId> ids_;
};

// The process's table.
inline NameTable& nameTable() {
  static NameTable table;
  return table;
}

// The number of a name, given on first use.
inline NameId internName(std::string_view name) { return nameTable().intern(name); }
// The number of a name that has one; nothing for a name never interned.
inline std::optional<NameId> findName(std::string_view name) { return nameTable().find(name); }
// The text of a numbered name; the reference stays valid for the life of the process.
inline const std::string& nameText(NameId id) { return nameTable().text(id); }

}  // namespace mora
