// Values: strings, lists, maps and tables, shared by reference. Numbers are strings whose text
// reads as a number; truth is non-emptiness.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/rc.h"
#include "core/runtime/interpreter/gc.h"
#include "core/runtime/interpreter/pooled.h"
#include "core/runtime/interpreter/runtime.h"

namespace mora {

enum class ValueTag : uint8_t { String = 0, List = 1, Map = 2, Table = 3 };

class Value;
struct Table;
using ValueRef = Ref<Value>;
using TableRef = Ref<Table>;

// The items of a list value.
struct ListObj : GcObject, Pooled<ListObj> {
  std::vector<ValueRef> items;

  ListObj() = default;
  explicit ListObj(std::vector<ValueRef> v) : items(std::move(v)) {}
  void forEachValue(ValueVisitor& visitor) override;
  void takeValues(std::vector<ValueRef>& out) override;
};

// The map object a Map value holds; variable scopes are the same kind of object, so the global
// scope can be handed out as a Map value.
struct MapObj : GcObject, Pooled<MapObj> {
  std::unordered_map<std::string, ValueRef> entries;

  void forEachValue(ValueVisitor& visitor) override;
  void takeValues(std::vector<ValueRef>& out) override;
};
using MapRef = Ref<MapObj>;

// A value is 32 bytes: the reference count, four bytes of kind and flags, and a 24-byte body.
// Strings of up to 16 bytes live inside the body, longer ones in a std::string of their own;
// the body's last 8 bytes cache the number a string's text reads as. A list, map or table
// value points at its container object and lends the rest of the body to the cycle collector.
// Values come from a pool of fixed-size blocks, so a list of a million numbers costs a block
// and a pointer per number.
class Value : public RefCounted, public Pooled<Value> {
 public:
  static ValueRef newString(std::string text);
  static ValueRef newString(std::string_view text);
  static ValueRef newString(const char* text) { return newString(std::string_view(text)); }
  static ValueRef newList(std::vector<ValueRef> items = {});
  static ValueRef newMap();
  static ValueRef newMap(MapRef map);
  static ValueRef newTable(TableRef table);

  ~Value();
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

  ValueTag tag() const { return tag_; }
  bool IsString() const { return tag_ == ValueTag::String; }
  bool IsList() const { return tag_ == ValueTag::List; }
  bool IsMap() const { return tag_ == ValueTag::Map; }
  bool IsTable() const { return tag_ == ValueTag::Table; }

  // Payload access; each requires the matching kind. String texts never change.
  std::string_view text() const {
    if (textSize_ >= kExponentText) [[unlikely]] {
      if (textSize_ != kLargeText) writeNumberText();
      if (textSize_ == kLargeText) return *body_.large;
    }
    return std::string_view(body_.small, textSize_);
  }
  std::vector<ValueRef>& items() const { return static_cast<ListObj*>(body_.box.obj)->items; }
  MapObj& map() const { return *static_cast<MapObj*>(body_.box.obj); }
  MapRef mapRef() const { return MapRef(&map()); }
  std::unordered_map<std::string, ValueRef>& entries() const { return map().entries; }
  Table& table() const;
  TableRef tableRef() const;
  // The container object of a list, map or table value: what identifies it as the same one.
  const GcObject* container() const { return body_.box.obj; }

  // The display formatter's name ("" for none). Only registered names are stored.
  std::string_view formatter() const;
  void SetFormatter(std::string_view name);

  bool IsEmpty() const { return IsString() ? textSize_ == 0 : containerEmpty(); }
  bool IsTruthy() const { return !IsEmpty(); }
  bool IsNumeric() const;

  // ToString text read as a number; NaN when it is not one (and for lists, maps, tables).
  double ToNumber() const { return numberState_ == kKnownNumber ? aux_.number : readNumber(); }
  // ToNumber truncated toward zero; NaN, infinities and out-of-range give INT64_MIN.
  int64_t ToInteger() const;
  // The text read as a signed base-8 integer; anything else (or out of range) gives 0.
  int64_t ToOctal() const;

  std::string ToString() const;
  // The ToString text without copying a string's: a view of the string's own text, or of
  // `held`, which receives the text of a list, map or table.
  std::string_view textView(std::string& held) const {
    if (IsString()) return text();
    held = ToString();
    return held;
  }
  std::string Repr() const;
  std::string repr_elem() const;
  bool Equals(const Value& other) const;

 private:
  friend class Collector;
  static constexpr uint8_t kSmallText = 16;
  static constexpr uint8_t kLargeText = 0xFF;
  // The text is the decimal text of the known number, an integer of at most 15 digits, written
  // when it is first read: arithmetic whose results are only computed with or compared as
  // numbers never writes them. kExponentText: the same for the number text of a whole number
  // from 10^6 up, its exponent form.
  static constexpr uint8_t kNumberText = 0xFE;
  static constexpr uint8_t kExponentText = 0xFD;
  static constexpr int64_t kLazyTextLimit = 1000000000000000;  // 10^15

  explicit Value(std::string_view text);
  explicit Value(std::string&& text);
  Value(ValueTag tag, GcObject* container);
  template <class T, class... A>
  friend Ref<T> make(A&&...);
  friend ValueRef makeNumber(double x);
  friend ValueRef makeInteger(int64_t n);

  static constexpr uint8_t kKnownNumber = 1;  // numberState_ of a string read as a number

  bool containerEmpty() const;
  double readNumber() const;
  void cacheNumber() const;
  void writeNumberText() const;
  void knowNumber(double x) const;
  template <class Text>
  void storeText(Text&& text);

  ValueTag tag_;
  uint8_t formatter_ = 0;            // index into the formatter names; 0 for none
  mutable uint8_t numberState_ = 0;  // strings: 0 unknown, 1 a number, 2 not a number
  // strings: the inline length, kLargeText or kNumberText; with the body, written once when
  // a number's text is first read
  mutable uint8_t textSize_ = 0;
  mutable union Body {
    char small[kSmallText];
    std::string* large;
    struct {
      GcObject* obj;
      uint32_t gcEpoch;  // the collection that last counted this value
      bool gcReached;
    } box;
  } body_;
  union Aux {
    double number;   // strings: the cached number
    int64_t gcRefs;  // containers: the collector's count
  };
  mutable Aux aux_{};
};

// Counts, indexes, comparisons and small sums are made over and over; string values never
// change, so one shared value per small integer serves them all. The runtime's table of them
// is made with the first of them (null before), and entries when first asked for.
constexpr int64_t kLowestShared = -128, kHighestShared = 255;

// The general parts of NewNumber and NewInteger.
ValueRef makeNumber(double x);
ValueRef makeInteger(int64_t n);

// A new string value holding the decimal text of an integer (counts, indexes, sizes).
inline ValueRef NewInteger(int64_t n) {
  const ValueRef* shared = runtime().sharedIntegers;
  if (n >= kLowestShared && n <= kHighestShared && shared) {
    if (const ValueRef& v = shared[n - kLowestShared]) return v;
  }
  return makeInteger(n);
}

// NewNumber: a new string value holding the number text of x.
inline ValueRef NewNumber(double x) {
  // Not -0, whose text is not that of an integer.
  if (x >= kLowestShared && x <= kHighestShared && (x != 0 || !std::signbit(x))) {
    const auto n = static_cast<int64_t>(x);
    if (static_cast<double>(n) == x) return NewInteger(n);
  }
  return makeNumber(x);
}

// The quoting rule of Repr (double quotes, byte escapes), applied to any text whether or not
// it is a number; shared with code that quotes plain text.
std::string reprText(std::string_view text);

// The value of a digit 0-9, then a-z or A-Z as 10-35; kNotADigit for any other byte.
constexpr int kNotADigit = 99;
int digitValue(char c);

// The whole text as an optional sign and digits of `base` within the signed 64-bit range, or
// nothing (base 8 is what ToOctal reads, for callers that must tell malformed text from zero).
std::optional<int64_t> parseSignedInBase(std::string_view text, int base);

// Adds a name to the formatter names a value may carry ("fileList" is known from the start);
// registering a known name again changes nothing.
void registerFormatterName(std::string_view name);

}  // namespace mora

// Destroying a Value may destroy its Table, so every user of values needs Table complete by
// the end of the translation unit; table.h itself includes this header first.
#include "core/runtime/values/table.h"  // IWYU pragma: export
