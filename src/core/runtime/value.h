// Values: strings, lists, maps and tables, shared by reference. Numbers are strings whose text
// reads as a number; truth is non-emptiness.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/rc.h"

namespace mora {

enum class ValueTag : uint8_t { String = 0, List = 1, Map = 2, Table = 3 };

class Value;
struct Table;
using ValueRef = Ref<Value>;
using TableRef = Ref<Table>;

// The map object a Map value holds; variable scopes are the same kind of object, so the global
// scope can be handed out as a Map value.
struct MapObj : RefCounted {
  std::unordered_map<std::string, ValueRef> entries;
};
using MapRef = Ref<MapObj>;

class Value : public RefCounted {
 public:
  static ValueRef newString(std::string text);
  static ValueRef newList(std::vector<ValueRef> items = {});
  static ValueRef newMap();
  static ValueRef newMap(MapRef map);
  static ValueRef newTable(TableRef table);

  ValueTag tag() const { return static_cast<ValueTag>(payload_.index()); }
  bool IsString() const { return tag() == ValueTag::String; }
  bool IsList() const { return tag() == ValueTag::List; }
  bool IsMap() const { return tag() == ValueTag::Map; }
  bool IsTable() const { return tag() == ValueTag::Table; }

  // Payload access; each requires the matching kind. String texts never change.
  const std::string& text() const { return std::get<std::string>(payload_); }
  std::vector<ValueRef>& items() { return std::get<std::vector<ValueRef>>(payload_); }
  const std::vector<ValueRef>& items() const { return std::get<std::vector<ValueRef>>(payload_); }
  const MapRef& mapRef() const { return std::get<MapRef>(payload_); }
  std::unordered_map<std::string, ValueRef>& entries() const { return mapRef()->entries; }
  const TableRef& tableRef() const { return std::get<TableRef>(payload_); }
  Table& table() const { return *tableRef(); }

  // The display formatter's name ("" for none). Only registered names are stored.
  std::string_view formatter() const;
  void SetFormatter(std::string_view name);

  bool IsEmpty() const;
  bool IsTruthy() const { return !IsEmpty(); }
  bool IsNumeric() const;

  // ToString text read as a number; NaN when it is not one (and for lists, maps, tables).
  double ToNumber() const;
  // ToNumber truncated toward zero; NaN, infinities and out-of-range give INT64_MIN.
  int64_t ToInteger() const;
  // The text read as a signed base-8 integer; anything else (or out of range) gives 0.
  int64_t ToOctal() const;

  std::string ToString() const;
  std::string Repr() const;
  std::string repr_elem() const;
  bool Equals(const Value& other) const;

 private:
  using Payload = std::variant<std::string, std::vector<ValueRef>, MapRef, TableRef>;
  explicit Value(Payload p) : payload_(std::move(p)) {}
  template <class T, class... A>
  friend Ref<T> make(A&&...);

  void cacheNumber() const;

  Payload payload_;
  uint8_t formatter_ = 0;             // index into the formatter names; 0 for none
  mutable uint8_t numberState_ = 0;   // strings: 0 unknown, 1 a number, 2 not a number
  mutable double number_ = 0;
};

// NewNumber: a new string value holding the number text of x.
ValueRef NewNumber(double x);
// A new string value holding the decimal text of an integer (counts, indexes, sizes).
ValueRef NewInteger(int64_t n);

// The quoting rule of Repr (double quotes, byte escapes), applied to any text whether or not
// it is a number; shared with code that quotes plain text.
std::string reprText(std::string_view text);

// The whole text as an optional sign and base-8 digits within the signed 64-bit range, or
// nothing (what ToOctal reads, for callers that must tell malformed text from zero).
std::optional<int64_t> parseOctal(std::string_view text);

// Adds a name to the formatter names a value may carry ("fileList" is known from the start);
// registering a known name again changes nothing.
void registerFormatterName(std::string_view name);

}  // namespace mora

// Destroying a Value may destroy its Table, so every user of values needs Table complete by
// the end of the translation unit; table.h itself includes this header first.
#include "core/runtime/table.h"  // IWYU pragma: export
