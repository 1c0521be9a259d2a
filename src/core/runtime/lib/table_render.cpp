// Drawing a table as text: an index column "#" and one column per table column, each cell
// framed by one space of margin, borders made of spaces only.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/values/table.h"
#include "core/unicode.h"
#include "core/utf8.h"

namespace mora {
namespace {

using CellLines = std::vector<std::string>;
using DrawnRow = std::vector<CellLines>;  // one entry per drawing column

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0;;) {
    const size_t hit = text.find(from, i);
    if (hit == std::string_view::npos) {
      out.append(text.substr(i));
      return out;
    }
    out.append(text.substr(i, hit - i)).append(to);
    i = hit + from.size();
  }
}

// A carriage return sends the cursor back to the line start; later characters overwrite.
std::string applyCarriageReturns(std::string_view line) {
  if (line.find('\r') == std::string_view::npos) return std::string(line);
  std::u32string shown;
  size_t cursor = 0;
  for (char32_t cp : fromUtf8(line)) {
    if (cp == U'\r') {
      cursor = 0;
    } else if (cursor < shown.size()) {
      shown[cursor++] = cp;
    } else {
      shown.push_back(cp);
      ++cursor;
    }
  }
  return toUtf8(shown);
}

CellLines prepareText(std::string_view text) {
  const std::string flat = replaceAll(replaceAll(text, "\t", "    "), "\r\n", "\n");
  CellLines lines;
  for (size_t start = 0;;) {
    const size_t end = flat.find('\n', start);
    const std::string_view line = std::string_view(flat).substr(start, end - start);
    lines.push_back(applyCarriageReturns(line));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

DrawnRow headerRow(const Table& t) {
  DrawnRow row{prepareText("#")};
  for (const auto& name : t.Head) row.push_back(prepareText(upperText(name)));
  return row;
}

DrawnRow dataRow(const Table& t, int64_t r) {
  DrawnRow row{prepareText(std::to_string(r))};
  for (int64_t c = 0; c < t.W; ++c) row.push_back(prepareText(t.Cell(c, r)->ToString()));
  return row;
}

std::vector<DrawnRow> dataRows(const Table& t) {
  std::vector<DrawnRow> rows{headerRow(t)};
  for (int64_t r = 0; r < t.H; ++r) rows.push_back(dataRow(t, r));
  return rows;
}

std::vector<size_t> columnWidths(const std::vector<DrawnRow>& rows) {
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      for (const auto& line : row[c]) widths[c] = std::max(widths[c], displayWidth(line));
    }
  }
  return widths;
}

size_t rowHeight(const DrawnRow& row) {
  size_t height = 0;
  for (const auto& cell : row) height = std::max(height, cell.size());
  return height;
}

std::string padded(std::string_view text, size_t width, bool rightAligned) {
  const std::string fill(width - std::min(width, displayWidth(text)), ' ');
  return rightAligned ? fill + std::string(text) : std::string(text) + fill;
}

void drawRow(const DrawnRow& row, const std::vector<size_t>& widths, bool rightIndex,
             std::vector<std::string>& out) {
  for (size_t k = 0, height = rowHeight(row); k < height; ++k) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string_view text = k < row[c].size() ? row[c][k] : std::string_view();
      if (c > 0) line += ' ';
      line += ' ' + padded(text, widths[c], c == 0 && rightIndex) + ' ';
    }
    out.push_back(std::move(line));
  }
}

// A line of spaces as wide as the columns with their margins, `gap` spaces between columns.
std::string blankLine(const std::vector<size_t>& widths, size_t gap) {
  size_t length = 0;
  for (size_t w : widths) length += w + 2;
  return std::string(length + gap * (widths.size() - 1), ' ');
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace

std::string Table::Render() const {
  const std::vector<DrawnRow> rows = dataRows(*this);
  const std::vector<size_t> widths = columnWidths(rows);
  const bool rightIndex = H > 0;
  std::vector<std::string> lines{blankLine(widths, 0)};
  drawRow(rows.front(), widths, rightIndex, lines);
  lines.push_back(blankLine(widths, 1));
  for (size_t r = 1; r < rows.size(); ++r) drawRow(rows[r], widths, rightIndex, lines);
  lines.push_back(blankLine(widths, 0));
  return joinLines(lines);
}

}  // namespace mora
