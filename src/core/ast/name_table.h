// Variable names as small numbers. Each distinct name gets one number for the life of the
// process, so the interpreter can keep bindings in arrays indexed by it instead of hashing the
// text on every read and write.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace mora {

using NameId = uint32_t;

// The number of a name, given on first use.
NameId internName(std::string_view name);
// The number of a name that has one; nothing for a name never interned.
std::optional<NameId> findName(std::string_view name);
// The texts of all numbered names, in number order; a deque, so growing it never moves a
// text. Read it through nameText.
inline std::deque<std::string>& nameTexts() {
  static std::deque<std::string> texts;
  return texts;
}

// The text of a numbered name; the reference stays valid for the life of the process.
inline const std::string& nameText(NameId id) { return nameTexts()[id]; }

}  // namespace mora
