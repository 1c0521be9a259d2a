// Type tests, lengths, elements, maps and ranges.
#include <algorithm>

#include <fmt/format.h>

#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"
#include "platform/memory.h"

namespace mora {
namespace {

// Tests, measures, builds, reads and changes strings, lists, maps and tables. The commands branch
// on the tag of their first argument and then work directly on the value's own text, items,
// entries or table. Positions go through resolveIndex, so negative ones count from the end, while
// maps and tables are addressed by the text of the key. Bad input ends in st.fail, which does not
// return, so the code after a check may rely on it. Set-Element alone alters an existing value;
// the builders fill a fresh one and return it.
ValueRef cmdToString(State& st, const Args& args, const Params& params) {
  const bool pretty = params.has("Pretty");
  const bool repr = params.has("Repr");
  if (pretty && repr) st.fail("conflicting parameters: Pretty and Repr together");
  if (pretty) return Value::newString(st.Pretty(args[0]));
  if (repr) return Value::newString(args[0]->Repr());
  return Value::newString(args[0]->ToString());
}

ValueRef cmdIsString(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->IsString());
}
ValueRef cmdIsList(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->IsList());
}
ValueRef cmdIsMap(State& st, const Args& args, const Params&) { return st.Bool(args[0]->IsMap()); }
ValueRef cmdIsTable(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->IsTable());
}

// A string is measured in bytes, not characters, which matches the byte positions Get-Element
// takes: a two-byte letter counts as 2.
ValueRef cmdLength(State&, const Args& args, const Params&) {
  const ValueRef& v = args[0];
  switch (v->tag()) {
    case ValueTag::String: return NewInteger(static_cast<int64_t>(v->text().size()));
    case ValueTag::List: return NewInteger(static_cast<int64_t>(v->items().size()));
    case ValueTag::Map: return NewInteger(static_cast<int64_t>(v->entries().size()));
    case ValueTag::Table: break;
  }
  // Tables leave the switch and answer with two numbers, rows first and then columns.
  return Value::newList({NewInteger(v->table().H), NewInteger(v->table().W)});
}

// All shape checks come before the table is created. The number of columns is fixed by the first
// list and the number of rows by the second, so an empty second list gives a table with headings
// only.
ValueRef cmdNewTable(State& st, const Args& args, const Params&) {
  if (!args[0]->IsList()) st.fail("first argument is not a list");
  const std::vector<ValueRef>& columns = args[0]->items();
  if (columns.empty()) st.fail("columns are empty");
  if (!args[1]->IsList()) st.fail("second argument is not a list");
  const std::vector<ValueRef>& rows = args[1]->items();

  std::vector<std::string> names;
  for (const ValueRef& c : columns) names.push_back(c->ToString());
  TableRef t = Table::Create(static_cast<int64_t>(rows.size()), names, st.EmptyString);
  for (size_t r = 0; r < rows.size(); ++r) {
    // A row that is not a list is a row of one cell.
    const std::vector<ValueRef> cells = rows[r]->IsList() ? rows[r]->items() : Args{rows[r]};
    // Cells beyond the last column are dropped, and a short row keeps the initial cells from
    // Table::Create. With 3 columns, a row of 5 cells fills 3 and a row of 1 fills 1.
    const size_t filled = std::min(cells.size(), names.size());
    for (size_t c = 0; c < filled; ++c) {
      t->SetCell(static_cast<int64_t>(c), static_cast<int64_t>(r), cells[c]);
    }
  }
  return Value::newTable(std::move(t));
}

bool isPair(const ValueRef& v) { return v->IsList() && v->items().size() == 2; }

// Named parameters go in first and the pair lists after them in argument order, so for a repeated
// key the last writer wins. Keys are stored as text, which makes values with the same text the
// same key.
ValueRef cmdNewMap(State& st, const Args& args, const Params& params) {
  ValueRef result = Value::newMap();
  auto& entries = result->entries();
  // A parameter given as a bare flag has a null value; it is stored as the empty string so that no
  // null gets into the map.
  for (const auto& [name, value] : params) entries[name] = value ? value : st.EmptyString;
  for (const ValueRef& pairs : args) {
    if (!pairs->IsList()) st.fail("expected a list of 2-el lists");
    for (const ValueRef& pair : pairs->items()) {
      if (!isPair(pair)) st.fail("expected a list of 2-el lists");
      entries[pair->items()[0]->ToString()] = pair->items()[1];
    }
  }
  return result;
}

// The character at byte position i: the whole character when a well-formed multi-byte
// sequence starts there, else the single byte (a continuation or invalid byte), so every
// byte position yields something and no text outside the string is read.
std::string characterAtByte(std::string_view text, size_t i) {
  return std::string(codePointAt(text, i, IllFormed::KeepByte).text);
}

// Marked noreturn so that callers can end on it without returning a value, and can use the index
// afterwards without a second check.
[[noreturn]] void failOutOfRange(State& st, const ValueRef& key) {
  st.fail(fmt::format("index {} is out of range", key->Repr()));
}

// A null fallback means that no Default was given, which is why a bare Default flag is turned into
// the empty string first. Strings and lists break out of the switch when the position is outside,
// and share the fallback and the failure at the end; maps settle a missing key in their own case.
ValueRef cmdGetElement(State& st, const Args& args, const Params& params) {
  const ValueRef& v = args[0];
  const ValueRef& key = args[1];
  ValueRef fallback;
  if (params.has("Default")) {
    fallback = params.get("Default");
    if (!fallback) fallback = st.EmptyString;
  }
  switch (v->tag()) {
    case ValueTag::String: {
      const std::string_view text = v->text();
      // With 5 bytes, -1 becomes 4, while -6 becomes -1 and is refused.
      auto i = resolveIndex(argInteger(key), static_cast<int64_t>(text.size()));
      if (i) return Value::newString(characterAtByte(text, static_cast<size_t>(*i)));
      break;
    }
    case ValueTag::List: {
      const std::vector<ValueRef>& items = v->items();
      auto i = resolveIndex(argInteger(key), static_cast<int64_t>(items.size()));
      if (i) return items[static_cast<size_t>(*i)];
      break;
    }
    case ValueTag::Map: {
      auto found = v->entries().find(key->ToString());
      if (found != v->entries().end()) return found->second;
      if (fallback) return fallback;
      st.fail(fmt::format("no such key in map: {}", key->Repr()));
    }
    case ValueTag::Table: {
      const Table& t = v->table();
      const int64_t col = t.ColumnIndex(key->ToString());
      if (col < 0) st.fail(fmt::format("no such column in table: {}", key->Repr()));
      // A table with no rows has no cell in row 0 to read, so it answers with the empty string.
      return t.H > 0 ? t.Cell(col, 0) : st.EmptyString;
    }
  }
  if (fallback) return fallback;
  failOutOfRange(st, key);
}

// Writes into the value that args[0] refers to, not into a copy, and returns the empty string. A
// list keeps its length, since the position must already exist; a map replaces the entry or gains
// a new one.
ValueRef cmdSetElement(State& st, const Args& args, const Params&) {
  const ValueRef& v = args[0];
  if (v->IsList()) {
    std::vector<ValueRef>& items = v->items();
    auto i = resolveIndex(argInteger(args[1]), static_cast<int64_t>(items.size()));
    if (!i) failOutOfRange(st, args[1]);
    items[static_cast<size_t>(*i)] = args[2];
  } else if (v->IsMap()) {
    v->entries()[args[1]->ToString()] = args[2];
  } else {
    st.fail("this value is not indexable");
  }
  return st.EmptyString;
}

// Looks through the cells in storage order; as only presence is asked for, rows and columns do not
// matter.
bool tableHasCell(const Table& t, const Value& needle) {
  for (const ValueRef& cell : t.Data) {
    if (cell->Equals(needle)) return true;
  }
  return false;
}

// What counts as an element depends on the type: a substring of a string, an equal item of a list,
// a key (not a value) of a map, an equal cell of a table. An empty needle is found in every
// string.
ValueRef cmdHasElement(State& st, const Args& args, const Params&) {
  const ValueRef& v = args[0];
  const ValueRef& needle = args[1];
  switch (v->tag()) {
    case ValueTag::String: return st.Bool(v->text().find(needle->ToString()) != std::string::npos);
    case ValueTag::List:
      for (const ValueRef& item : v->items()) {
        if (item->Equals(*needle)) return st.YesString;
      }
      return st.EmptyString;
    case ValueTag::Map: return st.Bool(v->entries().count(needle->ToString()) != 0);
    case ValueTag::Table: break;
  }
  return st.Bool(tableHasCell(v->table(), *needle));
}

// Ranges beyond this many members would exhaust memory long before they were filled.
constexpr uint64_t kMaxRangeSize = uint64_t{1} << 31;
// What one member costs, value and list slot together; a range may fill half the memory.
constexpr uint64_t kRangeMemberBytes = 48;

// Memory is divided rather than count multiplied, because count can be close to 2^64 and the
// product would wrap. With 8 GiB the second limit is 4294967296 / 48, or 89478485 members.
bool rangeTooLarge(uint64_t count) {
  return count > kMaxRangeSize || count > platform::physicalMemory() / 2 / kRangeMemberBytes;
}

// The upper end is left out: 2 and 5 give 2, 3, 4, and a lone 3 gives 0, 1, 2. The table can only
// state a minimum count, so the maximum is checked here.
ValueRef cmdRange(State& st, const Args& args, const Params&) {
  if (args.size() > 2) st.fail("wrong arguments count");
  const int64_t from = args.size() == 2 ? argInteger(args[0]) : 0;
  const int64_t to = argInteger(args.back());
  // Must come before the subtraction below, which gives the true distance only when to is the
  // larger.
  if (from >= to) return Value::newList();
  // Unsigned arithmetic: to - from may not fit a signed integer (from a non-number).
  const uint64_t count = static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
  if (rangeTooLarge(count)) st.fail("range too large");
  std::vector<ValueRef> members;
  // Reserves at most 2^20 slots up front, so a huge range does not claim its whole list at once.
  members.reserve(std::min<uint64_t>(count, uint64_t{1} << 20));  // grows as it fills
  for (uint64_t k = 0; k < count; ++k) {
    // The sum is also unsigned and wraps back into place: from -2 with k = 1 is 2^64 - 1, which
    // converts to -1.
    members.push_back(NewInteger(static_cast<int64_t>(static_cast<uint64_t>(from) + k)));
  }
  return Value::newList(std::move(members));
}

// Builds new strings, so changing the returned list leaves the map's keys and the table's headings
// alone.
ValueRef cmdGetKeys(State& st, const Args& args, const Params&) {
  const ValueRef& v = args[0];
  std::vector<ValueRef> keys;
  if (v->IsMap()) {
    for (const auto& entry : v->entries()) keys.push_back(Value::newString(entry.first));
  } else if (v->IsTable()) {
    for (const std::string& name : v->table().Head) keys.push_back(Value::newString(name));
  } else {
    st.fail("this value doesn't have a keys property");
  }
  return Value::newList(std::move(keys));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"To-String", {"string!"}, 1, cmdToString},
    {"Is-String?", {"string?"}, 1, cmdIsString},
    {"Is-List?", {"list?"}, 1, cmdIsList},
    {"Is-Map?", {"map?"}, 1, cmdIsMap},
    {"Is-Table?", {"table?"}, 1, cmdIsTable},
    {"Get-Length", {"len?"}, 1, cmdLength},
    {"New-Table", {"table!"}, 2, cmdNewTable},
    {"New-Map", {"map!"}, 0, cmdNewMap},
    {"Get-Element", {"elem"}, 2, cmdGetElement},
    {"Set-Element", {"elem!"}, 3, cmdSetElement},
    {"Has-Element?", {"elem?", "has?"}, 2, cmdHasElement},
    {"Range", {"range"}, 1, cmdRange},
    {"Get-Keys", {"keys"}, 1, cmdGetKeys},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> elementCommands() { return kCommands; }

}  // namespace mora
