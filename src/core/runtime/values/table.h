// Tables: a rectangular grid of shared value references with named (lower-case) columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/rc.h"
#include "core/runtime/values/value.h"

namespace mora {

class State;

struct Table : GcObject {
  int64_t W = 0;
  int64_t H = 0;
  std::vector<std::string> Head;  // column names, lower case
  std::vector<ValueRef> Data;     // cells row after row: cell (c, r) is Data[r * W + c]

  // CreateTable: n rows, the names lowered, every cell referring to `fill`.
  static TableRef Create(int64_t n, const std::vector<std::string>& names, const ValueRef& fill);
  TableRef Clone() const;
  // Appends the rows of `other`, matching columns by position; missing cells get `fill`.
  void Append(const Table& other, const ValueRef& fill);
  // A new one-row table sharing the cells of row i (negative counts from the end), or null.
  TableRef Row(int64_t i) const;
  // Position of the first column with that name, ignoring case, or -1.
  int64_t ColumnIndex(std::string_view name) const;
  // The cell, or null when outside the table.
  ValueRef Cell(int64_t col, int64_t row) const;
  void SetCell(int64_t col, int64_t row, const ValueRef& v);

  // The table drawn as text (what ToString of a table value gives).
  std::string Render() const;

  void forEachValue(ValueVisitor& visitor) override;
  void takeValues(std::vector<ValueRef>& out) override;
};

// Column names are stored lower-cased by the Unicode mapping; invalid bytes become U+FFFD.
std::string lowerColumnName(std::string_view name);

// "%dB" below 1024, else one decimal and KiB, MiB, ... EiB.
std::string prettyFileSize(int64_t n);

// The "fileList" formatter: a copy of a file-information table with readable size, time and
// mode cells.
ValueRef fileListFormatter(State& st, const ValueRef& v);

}  // namespace mora
