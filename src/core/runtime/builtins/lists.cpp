// List commands: ordering, slicing, growing and searching lists.
#include <algorithm>
#include <numeric>
#include <string_view>

#include <fmt/format.h>

#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/builtins/registry.h"
#include "core/runtime/builtins/sort.h"
#include "core/runtime/interpreter/call.h"
#include "core/runtime/interpreter/fast_paths.h"
#include "core/runtime/interpreter/state.h"
#include "core/unicode.h"
#include "core/utf8.h"

namespace mora {
namespace {

// Compares, sorts, slices, joins, searches and converts lists, with several commands also taking
// strings or tables. Sorting splits into list and table variants that both hand their keys to one
// helper, which calls a comparator command by name and gives back positions instead of values; the
// default comparator is the Compare command defined here. Slicing commands build new values after
// clamping their counts, while push and pop change the list they are given. Because of that
// difference, check whether a command returns its argument or a fresh value before altering it.
int threeWay(bool greater, bool less) { return greater ? 1 : (less ? -1 : 0); }

// The named parameters of Compare, read once.
struct CompareOptions {
  explicit CompareOptions(const Params& params)
      : strings(params.has("Strings")),
        ignoreCase(params.has("IgnoreCase")),
        reverse(params.has("Reverse")) {}
  bool strings, ignoreCase, reverse;
};

// What Compare compares a value by: its text (lower-cased when case is ignored) in the
// Strings mode, else its number.
std::string textKey(const Value& v, const CompareOptions& how) {
  return how.ignoreCase ? lowerText(v.ToString()) : v.ToString();
}

int compareKeys(double x, double y) {
  return threeWay(x > y, x < y);  // NaN answers false to both, so it compares equal
}

int compareKeys(std::string_view x, std::string_view y) {
  // char_traits<char> orders bytes as unsigned, so this is the order of the UTF-8 bytes.
  const int c = x.compare(y);
  return threeWay(c > 0, c < 0);
}

int compareValues(const Value& a, const Value& b, const CompareOptions& how) {
  const int outcome = how.strings ? compareKeys(textKey(a, how), textKey(b, how))
                                  : compareKeys(a.ToNumber(), b.ToNumber());
  return how.reverse ? -outcome : outcome;
}

ValueRef cmdCompare(State&, const Args& args, const Params& params) {
  return NewInteger(compareValues(*args[0], *args[1], CompareOptions(params)));
}

// The order Compare gives: each item's key is taken once, not once per comparison. Calling
// the built-in Compare has no effect but its answer, so this is the order its calls give.
std::vector<size_t> orderByTexts(const std::vector<std::string>& texts, bool reverse) {
  std::vector<size_t> order(texts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  mergeSort(order, [&](size_t a, size_t b) {
    const int outcome = compareKeys(texts[a], texts[b]);
    return (reverse ? -outcome : outcome) < 0;
  });
  return order;
}

// Numbers are sorted with their positions beside them, so that a comparison reads both keys
// where the merge reads the items.
std::vector<size_t> orderByNumbers(const std::vector<ValueRef>& keys, bool reverse) {
  struct Keyed {
    double key;
    size_t position;
  };
  std::vector<Keyed> items(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) items[i] = {keys[i]->ToNumber(), i};
  mergeSort(items, [&](const Keyed& a, const Keyed& b) {
    const int outcome = compareKeys(a.key, b.key);
    return (reverse ? -outcome : outcome) < 0;
  });
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].position;
  return order;
}

std::vector<size_t> orderByCompare(const std::vector<ValueRef>& keys, const CompareOptions& how) {
  if (!how.strings) return orderByNumbers(keys, how.reverse);
  std::vector<std::string> texts;
  texts.reserve(keys.size());
  for (const ValueRef& k : keys) texts.push_back(textKey(*k, how));
  return orderByTexts(texts, how.reverse);
}

const CommandRef kCompare{"Compare"};

// Orders `keys` by calling the comparator command for each comparison and returns the
// positions of the keys in sorted order. The Sort call's own named parameters go along.
std::vector<size_t> sortedOrder(State& st, const std::vector<ValueRef>& keys,
                                const std::string& comparator, const Params& params) {
  ResolvedName resolved;
  if (kFastPaths && resolved.get(st, comparator).builtin == kCompare.get()) {
    // The general path runs Compare as a command of its own, so a failure while comparing
    // (a value that contains itself) is named after Compare here too.
    return runAsCommand(st, "Compare",
                        [&] { return orderByCompare(keys, CompareOptions(params)); });
  }
  // The keys are merged with their positions beside them, so that a comparison finds both
  // where the merge reads the items instead of through the positions.
  struct Keyed {
    Value* key;  // held by `keys` while the sort runs
    size_t position;
  };
  std::vector<Keyed> items(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) items[i] = {keys[i].get(), i};
  mergeSort(items, [&](const Keyed& a, const Keyed& b) {
    // Given up to the call: a definition takes them as its arguments without a copy.
    ValueRef pair[] = {ValueRef(a.key), ValueRef(b.key)};
    return call(st, resolved.get(st, comparator), pair, params, false)->ToInteger() < 0;
  });
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].position;
  return order;
}

// The comparator's name is optional here. Passing the parameters on is what makes Reverse or
// IgnoreCase on a sort reach Compare.
ValueRef sortList(State& st, const Args& args, const Params& params) {
  const std::string comparator = args.size() >= 2 ? args[1]->ToString() : "Compare";
  // A copy: the comparator may change the list while it is being sorted.
  const std::vector<ValueRef> items = args[0]->items();
  std::vector<ValueRef> sorted;
  sorted.reserve(items.size());
  for (size_t i : sortedOrder(st, items, comparator, params)) sorted.push_back(items[i]);
  return Value::newList(std::move(sorted));
}

// Arguments are the table, the column name and an optional comparator, so the comparator sits one
// place later than for a list. Only the cells of the named column are compared, but entire rows
// move.
ValueRef sortTable(State& st, const Args& args, const Params& params) {
  if (args.size() < 2) st.fail("missing column name");
  // A copy: the comparator may change the table while its rows are being sorted.
  const Table source = args[0]->table();
  // The column is looked up before any comparison runs, so an unknown name fails without calling
  // the comparator.
  const int64_t col = source.ColumnIndex(args[1]->ToString());
  if (col < 0) st.fail(fmt::format("no such column in table: {}", args[1]->Repr()));
  const std::string comparator = args.size() >= 3 ? args[2]->ToString() : "Compare";

  std::vector<ValueRef> keys;
  keys.reserve(static_cast<size_t>(source.H));
  for (int64_t r = 0; r < source.H; ++r) keys.push_back(source.Cell(col, r));
  const std::vector<size_t> order = sortedOrder(st, keys, comparator, params);

  TableRef sorted = Table::Create(source.H, source.Head, st.EmptyString);
  // The entry at each place names the source row that belongs there. With the order 1, 2, 0, row 0
  // of the result is filled from source row 1.
  for (size_t place = 0; place < order.size(); ++place) {
    const auto from = static_cast<int64_t>(order[place]);
    for (int64_t c = 0; c < source.W; ++c) {
      sorted->SetCell(c, static_cast<int64_t>(place), source.Cell(c, from));
    }
  }
  ValueRef result = Value::newTable(std::move(sorted));
  // The new table starts without the source's formatter, so it is carried over explicitly.
  result->SetFormatter(args[0]->formatter());
  return result;
}

ValueRef cmdSort(State& st, const Args& args, const Params& params) {
  if (args[0]->IsList()) return sortList(st, args, params);
  if (args[0]->IsTable()) return sortTable(st, args, params);
  st.fail("this value is not sortable");
}

// The range is half-open and unchecked: callers must ensure from <= to <= items.size(). The
// elements are copied as references, so the slice shares them with the source list.
std::vector<ValueRef> sliceItems(const std::vector<ValueRef>& items, size_t from, size_t to) {
  return std::vector<ValueRef>(items.begin() + static_cast<std::ptrdiff_t>(from),
                               items.begin() + static_cast<std::ptrdiff_t>(to));
}

ValueRef newStringOrEmpty(State& st, std::string_view text) {
  return text.empty() ? st.EmptyString : Value::newString(text);
}

// A count clamped into 0..length.
size_t clampCount(int64_t n, size_t length) {
  // Negative counts must be caught before the cast, which would turn them into huge sizes. For
  // length 3, a count of -2 gives 0 and a count of 5 gives 3.
  if (n <= 0) return 0;
  return std::min(static_cast<size_t>(n), length);
}

// A count beyond the end takes everything, and zero or less takes nothing. For strings the count
// is in bytes.
ValueRef cmdTake(State& st, const Args& args, const Params&) {
  const int64_t n = argInteger(args[1]);
  const ValueRef& v = args[0];
  if (v->IsList()) {
    return Value::newList(sliceItems(v->items(), 0, clampCount(n, v->items().size())));
  }
  if (!v->IsString()) st.fail("this value is not sliceable");
  if (n < 1) return st.EmptyString;
  const std::string_view text = v->text();
  return newStringOrEmpty(st, text.substr(0, clampCount(n, text.size())));
}

// Complements Take: the clamped count is where the kept part begins, so dropping 5 of 3 elements
// leaves an empty list. A list argument yields a new list even when nothing is dropped, while a
// string is then returned as the same value.
ValueRef cmdDrop(State& st, const Args& args, const Params&) {
  const int64_t n = argInteger(args[1]);
  const ValueRef& v = args[0];
  if (v->IsList()) {
    const size_t size = v->items().size();
    return Value::newList(sliceItems(v->items(), clampCount(n, size), size));
  }
  if (!v->IsString()) st.fail("this value is not sliceable");
  if (n < 1) return v;
  const std::string_view text = v->text();
  return newStringOrEmpty(st, text.substr(clampCount(n, text.size())));
}

// A size below 1 or a value that is not a list gives an empty list, not a failure. Five elements
// with size 2 give chunks of 2, 2 and 1.
ValueRef cmdChunks(State&, const Args& args, const Params&) {
  const int64_t size = argInteger(args[1]);
  if (size < 1 || !args[0]->IsList()) return Value::newList();
  const std::vector<ValueRef>& items = args[0]->items();
  std::vector<ValueRef> chunks;
  for (size_t from = 0, len = 0; from < items.size(); from += len) {
    // The length is at least 1 here, since size is at least 1 and from is before the end, so the
    // loop always advances.
    len = std::min(static_cast<size_t>(size), items.size() - from);
    chunks.push_back(Value::newList(sliceItems(items, from, from + len)));
  }
  return Value::newList(std::move(chunks));
}

// No arguments give an empty list. The failure message counts arguments from 1, hence i + 1.
ValueRef cmdConcatLists(State& st, const Args& args, const Params&) {
  std::vector<ValueRef> joined;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i]->IsList()) st.fail(fmt::format("argument #{} is not a list", i + 1));
    const std::vector<ValueRef>& items = args[i]->items();
    joined.insert(joined.end(), items.begin(), items.end());
  }
  return Value::newList(std::move(joined));
}

ValueRef cmdReverse(State& st, const Args& args, const Params&) {
  const ValueRef& v = args[0];
  if (v->IsList()) {
    std::vector<ValueRef> items(v->items().rbegin(), v->items().rend());
    return Value::newList(std::move(items));
  }
  if (!v->IsString()) st.fail("this value is not reversable");
  // Reversing works on code points, because reversing the bytes would break up multi-byte UTF-8
  // sequences.
  std::u32string cps = fromUtf8(v->text());
  std::reverse(cps.begin(), cps.end());
  return newStringOrEmpty(st, toUtf8(cps));
}

// Changes the list in place and returns that same list, so other holders of it see the new
// element.
ValueRef cmdPush(State& st, const Args& args, const Params&) {
  if (!args[0]->IsList()) st.fail("first argument is not a list");
  args[0]->items().push_back(args[1]);
  return args[0];
}

ValueRef cmdPop(State& st, const Args& args, const Params&) {
  if (!args[0]->IsList()) st.fail("first argument is not a list");
  std::vector<ValueRef>& items = args[0]->items();
  // Checked first because back() and pop_back() on an empty vector are undefined.
  if (items.empty()) st.fail("list is empty");
  ValueRef last = std::move(items.back());
  items.pop_back();
  return last;
}

// Returns the first position whose element equals the needle, or -1 when none does, including for
// an empty list.
int64_t indexInList(const std::vector<ValueRef>& items, const Value& needle) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->Equals(needle)) return static_cast<int64_t>(i);
  }
  return -1;
}

ValueRef cmdIndexOf(State& st, const Args& args, const Params&) {
  const ValueRef& haystack = args[0];
  if (haystack->IsList()) return NewInteger(indexInList(haystack->items(), *args[1]));
  if (!haystack->IsString()) st.fail("this value is not indexable");
  // The position in a string is a byte offset, so a character after one two-byte character is
  // found at 2. An empty needle is found at 0.
  const size_t at = haystack->text().find(args[1]->ToString());
  return NewInteger(at == std::string::npos ? -1 : static_cast<int64_t>(at));
}

ValueRef cmdToBytes(State&, const Args& args, const Params&) {
  std::vector<ValueRef> bytes;
  // Reading through unsigned char keeps bytes above 127 in 128..255 instead of letting them turn
  // negative where char is signed.
  for (unsigned char b : args[0]->ToString()) bytes.push_back(NewInteger(b));
  return Value::newList(std::move(bytes));
}

ValueRef characterList(std::string_view text) {
  std::vector<ValueRef> chars;
  for (const CodePoint& cp : CodePoints(text, IllFormed::Replace)) {
    chars.push_back(Value::newString(cp.text));
  }
  return Value::newList(std::move(chars));
}

// The column names form the first inner list, so a table of 3 rows gives 4 lists and an empty
// table still gives its header.
ValueRef tableRowsList(const Table& t) {
  std::vector<ValueRef> rows;
  std::vector<ValueRef> head;
  for (const std::string& name : t.Head) head.push_back(Value::newString(name));
  rows.push_back(Value::newList(std::move(head)));
  for (int64_t r = 0; r < t.H; ++r) {
    std::vector<ValueRef> row;
    for (int64_t c = 0; c < t.W; ++c) row.push_back(t.Cell(c, r));
    rows.push_back(Value::newList(std::move(row)));
  }
  return Value::newList(std::move(rows));
}

ValueRef cmdToList(State& st, const Args& args, const Params&) {
  const ValueRef& v = args[0];
  // A list comes back as itself, not a copy, so pushing to the result also changes the argument.
  if (v->IsList()) return v;
  if (v->IsString()) return characterList(v->text());
  if (v->IsTable()) return tableRowsList(v->table());
  st.fail("cannot convert this value to a list");
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Compare", {"cmp"}, 2, cmdCompare},
    {"Sort", {"sort"}, 1, cmdSort},
    {"Take", {"take"}, 2, cmdTake},
    {"Drop", {"drop"}, 2, cmdDrop},
    {"List-Chunks", {"chunks"}, 2, cmdChunks},
    {"List-Concat", {"concat"}, 0, cmdConcatLists},
    {"Reverse", {"reverse"}, 1, cmdReverse},
    {"List-Push", {"push"}, 2, cmdPush},
    {"List-Pop", {"pop"}, 1, cmdPop},
    {"IndexOf", {"index?"}, 2, cmdIndexOf},
    {"To-Bytes", {"bytes!"}, 1, cmdToBytes},
    {"To-List", {"list!"}, 1, cmdToList},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> listCommands() { return kCommands; }

}  // namespace mora
