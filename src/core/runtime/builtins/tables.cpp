// Table commands: rows, cells and columns.
#include <optional>
#include <string>

#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/call.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

Table& requireTable(State& st, const ValueRef& v) {
  if (!v->IsTable()) st.fail("first argument is not a table");
  return v->table();
}

// A row argument counted from 0 (negative from the end); nothing when outside the table. A
// text that is no number reads as the smallest integer, which is always outside.
std::optional<int64_t> rowIndex(const Table& t, const ValueRef& row) {
  return resolveIndex(argInteger(row), t.H);
}

// The cell a Table-Set or Table-Apply call names: the column, then the row from the third
// argument when there are four, else row 0. Fails before anything changes.
struct CellTarget {
  int64_t col;
  int64_t row;
};

CellTarget findCellTarget(State& st, const Table& t, const Args& args,
                          const std::string& missingColumnPrefix) {
  const int64_t col = t.ColumnIndex(args[1]->ToString());
  if (col < 0) st.fail(missingColumnPrefix + "column " + args[1]->Repr() + " doesn't exist");
  const auto row = args.size() < 4 ? resolveIndex(0, t.H) : rowIndex(t, args[2]);
  if (!row) st.fail("row " + args[2]->Repr() + " is out of bounds");
  return {col, *row};
}

// The argument after the optional row: the value or command name.
const ValueRef& lastCellArgument(const Args& args) { return args.size() < 4 ? args[2] : args[3]; }

ValueRef cmdAddRow(State& st, const Args& args, const Params&) {
  Table& t = requireTable(st, args[0]);
  t.Data.insert(t.Data.end(), static_cast<size_t>(t.W), st.EmptyString);
  ++t.H;
  return args[0];
}

ValueRef cmdMerge(State& st, const Args& args, const Params&) {
  const Table& first = requireTable(st, args[0]);
  for (size_t i = 1; i < args.size(); ++i) {
    if (!args[i]->IsTable()) st.fail("argument #" + std::to_string(i + 1) + " is not a table");
  }
  TableRef merged = Table::Create(0, first.Head, st.EmptyString);
  for (const ValueRef& a : args) merged->Append(a->table(), st.EmptyString);
  ValueRef result = Value::newTable(std::move(merged));
  result->SetFormatter(args[0]->formatter());
  return result;
}

// The missing-column message carries the command name itself, so the user reads it twice.
ValueRef cmdApply(State& st, const Args& args, const Params&) {
  Table& t = requireTable(st, args[0]);
  const CellTarget target = findCellTarget(st, t, args, "Table-Apply: ");
  const ValueRef result = call(st, lastCellArgument(args)->ToString(),
                               {t.Cell(target.col, target.row)}, Params{}, false);
  t.SetCell(target.col, target.row, result);
  return args[0];
}

ValueRef cmdSet(State& st, const Args& args, const Params&) {
  Table& t = requireTable(st, args[0]);
  const CellTarget target = findCellTarget(st, t, args, "");
  t.SetCell(target.col, target.row, lastCellArgument(args));
  return args[0];
}

ValueRef cmdGet(State& st, const Args& args, const Params&) {
  const Table& t = requireTable(st, args[0]);
  const int64_t col = t.ColumnIndex(args[1]->ToString());
  if (col < 0) return st.EmptyString;
  if (args.size() < 3) {
    std::vector<ValueRef> cells;
    cells.reserve(static_cast<size_t>(t.H));
    for (int64_t r = 0; r < t.H; ++r) cells.push_back(t.Cell(col, r));
    return Value::newList(std::move(cells));
  }
  const auto row = rowIndex(t, args[2]);
  return row ? t.Cell(col, *row) : st.EmptyString;
}

ValueRef cmdRow(State& st, const Args& args, const Params& params) {
  const Table& t = requireTable(st, args[0]);
  const auto row = rowIndex(t, args[1]);
  if (!row) return st.EmptyString;
  TableRef oneRow = t.Row(*row);
  if (params.has("List")) return Value::newList(std::move(oneRow->Data));
  return Value::newTable(std::move(oneRow));
}

ValueRef cmdRows(State& st, const Args& args, const Params&) {
  return NewInteger(requireTable(st, args[0]).H);
}

ValueRef cmdCols(State& st, const Args& args, const Params&) {
  return NewInteger(requireTable(st, args[0]).W);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Table-AddRow", {"addRow"}, 1, cmdAddRow},
    {"Table-Merge", {"merge"}, 1, cmdMerge},
    {"Table-Apply", {"apply"}, 3, cmdApply},
    {"Table-Set", {"set"}, 3, cmdSet},
    {"Table-Get", {"get"}, 2, cmdGet},
    {"Table-Row", {"row"}, 2, cmdRow},
    {"Table-Rows", {"rows?"}, 1, cmdRows},
    {"Table-Cols", {"cols?"}, 1, cmdCols},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> tableCommands() { return kCommands; }

}  // namespace mora
