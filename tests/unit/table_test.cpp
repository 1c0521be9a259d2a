#include "core/runtime/values/table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "core/runtime/values/file_list.h"

namespace mora {
namespace {

ValueRef str(std::string text) { return Value::newString(std::move(text)); }

// A table whose rows are given as texts, one per column.
TableRef tableOf(const std::vector<std::string>& names,
                 const std::vector<std::vector<std::string>>& rows) {
  // Every cell starts as the same empty string, so a row may be shorter than the list of names.
  TableRef t = Table::Create(static_cast<int64_t>(rows.size()), names, str(""));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) t->SetCell(c, r, str(rows[r][c]));
  }
  return t;
}

// getline drops each newline and still returns a last line that has none, which is how Render's
// text ends.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string spaces(size_t n) { return std::string(n, ' '); }

// ---- data model ----

TEST(Table, CreateLowersNamesAndSharesTheFill) {
  ValueRef fill = str("f");
  TableRef t = Table::Create(2, {"Name", "SIZE", "\xc3\x89t\xc3\xa9", "bad\xff"}, fill);
  EXPECT_EQ(t->W, 4);
  EXPECT_EQ(t->H, 2);
  EXPECT_EQ(t->Head,
            (std::vector<std::string>{"name", "size", "\xc3\xa9t\xc3\xa9", "bad\xef\xbf\xbd"}));
  ASSERT_EQ(t->Data.size(), 8u);
  for (const auto& cell : t->Data) EXPECT_EQ(cell.get(), fill.get());
}

TEST(Table, ColumnIndexIgnoresCaseAndFindsTheFirstMatch) {
  // Create lowers "X" to "x", so columns 2 and 3 share a name and the lookup below must give 2.
  TableRef t = Table::Create(0, {"name", "size", "x", "X"}, str(""));
  EXPECT_EQ(t->ColumnIndex("NAME"), 0);
  EXPECT_EQ(t->ColumnIndex("name"), 0);
  EXPECT_EQ(t->ColumnIndex("Name"), 0);
  EXPECT_EQ(t->ColumnIndex("Size"), 1);
  EXPECT_EQ(t->ColumnIndex("x"), 2);
  EXPECT_EQ(t->ColumnIndex("missing"), -1);
  EXPECT_EQ(t->ColumnIndex(""), -1);
}

TEST(Table, CellAndSetCellIgnorePositionsOutside) {
  TableRef t = tableOf({"a", "b"}, {{"1", "2"}, {"3", "4"}});
  EXPECT_EQ(t->Cell(1, 1)->text(), "4");
  // Each pair lies one step outside the 2 by 2 table. Column and row need separate checks: (2, 0)
  // would otherwise compute to index 2, which is the cell at (0, 1).
  for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    EXPECT_EQ(t->Cell(c, r), nullptr) << c << "," << r;
    t->SetCell(c, r, str("x"));
  }
  EXPECT_EQ(t->Data.size(), 4u);
  t->SetCell(0, 1, str("z"));
  EXPECT_EQ(t->Cell(0, 1)->text(), "z");
  // Cells are stored by row: column 0 of row 1 in a table two wide is index 1 * 2 + 0 = 2.
  EXPECT_EQ(t->Data[2]->text(), "z");
}

TEST(Table, CloneCopiesReferencesNotValues) {
  TableRef t = tableOf({"a"}, {{"1"}, {"2"}});
  TableRef c = t->Clone();
  EXPECT_EQ(c->Head, t->Head);
  EXPECT_EQ(c->H, 2);
  EXPECT_EQ(c->Cell(0, 0).get(), t->Cell(0, 0).get());
  // SetCell replaces the reference held by the clone, so the other table still points at the old
  // value.
  c->SetCell(0, 0, str("new"));
  EXPECT_EQ(t->Cell(0, 0)->text(), "1");
}

TEST(Table, RowCountsNegativeFromTheEndAndSharesCells) {
  TableRef t = tableOf({"a", "b"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}});
  // A negative row has the height added: -1 + 3 = 2 is the last row, while -4 + 3 = -1 is still
  // outside and gives null below.
  TableRef last = t->Row(-1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->H, 1);
  EXPECT_EQ(last->Head, t->Head);
  EXPECT_EQ(last->Cell(0, 0).get(), t->Cell(0, 2).get());
  EXPECT_EQ(last->Cell(1, 0).get(), t->Cell(1, 2).get());
  EXPECT_EQ(t->Row(1)->Cell(0, 0)->text(), "3");
  EXPECT_EQ(t->Row(-3)->Cell(0, 0)->text(), "1");
  EXPECT_EQ(t->Row(3), nullptr);
  EXPECT_EQ(t->Row(-4), nullptr);
}

TEST(Table, AppendMatchesColumnsByPosition) {
  ValueRef empty = str("");
  TableRef narrow = tableOf({"a", "b"}, {{"1", "2"}});
  // Rows are cut to the two columns of the receiving table, so 5 and 8 are dropped and Data ends
  // with 3 * 2 = 6 cells.
  narrow->Append(*tableOf({"x", "y", "z"}, {{"3", "4", "5"}, {"6", "7", "8"}}), empty);
  EXPECT_EQ(narrow->H, 3);
  EXPECT_EQ(narrow->Head, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(narrow->Data.size(), 6u);
  EXPECT_EQ(narrow->Cell(0, 2)->text(), "6");
  EXPECT_EQ(narrow->Cell(1, 2)->text(), "7");

  TableRef wide = tableOf({"a", "b"}, {});
  TableRef single = tableOf({"a"}, {{"9"}});
  wide->Append(*single, empty);
  EXPECT_EQ(wide->H, 1);
  EXPECT_EQ(wide->Cell(0, 0).get(), single->Cell(0, 0).get());
  // The missing second cell is the passed filler itself, not a copy.
  EXPECT_EQ(wide->Cell(1, 0).get(), empty.get());
}

// ---- drawing ----

TEST(TableRender, DrawsTheTwoRowExampleExactly) {
  TableRef t = tableOf({"name", "size"}, {{"a.txt", "12"}, {"b", "7"}});
  EXPECT_EQ(t->Render(), spaces(16) + "\n" + " #   NAME    SIZE \n" + spaces(18) + "\n" +
                             " 0   a.txt   12   \n"
                             " 1   b       7    \n" +
                             spaces(16));
}

TEST(TableRender, TableWithoutRowsDrawsFourLines) {
  EXPECT_EQ(tableOf({"name"}, {})->Render(),
            spaces(9) + "\n #   NAME \n" + spaces(10) + "\n" + spaces(9));
  // With no columns only the index column is left, three wide, and no separators are added.
  EXPECT_EQ(tableOf({}, {})->Render(), "   \n # \n   \n   ");
}

TEST(TableRender, RightAlignsTheIndexWhenItWidens) {
  // Eleven rows reach index 10, so the index column grows to two digits and single digits move
  // right. Three heading lines, 11 rows and a closing line make 15.
  std::vector<std::vector<std::string>> rows(11, {"v"});
  const auto lines = linesOf(tableOf({"c"}, rows)->Render());
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], spaces(7));
  EXPECT_EQ(lines[1], "  #   C ");
  EXPECT_EQ(lines[3], "  0   v ");
  EXPECT_EQ(lines[13], " 10   v ");
}

TEST(TableRender, PadsByDisplayWidthAndUpperCasesHeaders) {
  // Row 0 holds two wide characters and sets the column to four. The e with its combining accent
  // counts as one and is padded by three; the colour sequences around ab count as nothing, so ab
  // is padded by two.
  TableRef t = tableOf({"\xc3\xa9t\xc3\xa9"},
                       {{"\xe6\x97\xa5\xe6\x9c\xac"}, {"e\xcc\x81"}, {"\x1b[1mab\x1b[0m"}});
  const auto lines = linesOf(t->Render());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], " #   \xc3\x89T\xc3\x89  ");
  EXPECT_EQ(lines[3], " 0   \xe6\x97\xa5\xe6\x9c\xac ");
  EXPECT_EQ(lines[4], " 1   e\xcc\x81    ");
  EXPECT_EQ(lines[5], " 2   \x1b[1mab\x1b[0m   ");
}

TEST(TableRender, PreparesTabsLineBreaksAndCarriageReturns) {
  struct Case {
    std::string cell;
    std::vector<std::string> lines;  // the data lines drawn for row 0
  } cases[] = {
      {"a\tb", {" 0   a    b   x "}},
      {"abc\rX", {" 0   Xbc   x "}},
      {"abc\r\xc3\xa9\r",
       {" 0   \xc3\xa9"
        "bc   x "}},
      {"x\ny", {" 0   x   x ", "     y     "}},
      {"ab\r\ncd", {" 0   ab   x ", "     cd     "}},
      {"a\n", {" 0   a   x ", "           "}},
  };
  for (const auto& c : cases) {
    const auto lines = linesOf(tableOf({"c", "d"}, {{c.cell, "x"}})->Render());
    const std::vector<std::string> data(lines.begin() + 3, lines.end() - 1);
    EXPECT_EQ(data, c.lines) << c.cell;
  }
}

TEST(TableRender, DrawsCellsWithTheirPlainText) {
  TableRef t = Table::Create(1, {"l", "t"}, str(""));
  t->SetCell(0, 0, Value::newList({str("1"), str("2")}));
  t->SetCell(1, 0, Value::newTable(tableOf({"n"}, {{"z"}})));
  const auto lines = linesOf(t->Render());
  ASSERT_EQ(lines.size(), 9u);  // the inner drawing makes the row five lines high
  EXPECT_EQ(lines[1], " #   L" + spaces(8) + "T" + spaces(7));
  EXPECT_EQ(lines[3], " 0   [1, 2]  " + spaces(9));
  // The inner drawing starts at offset 14: 3 for the index column, 1 between columns, 8 for the
  // padded list, 1 more between columns and 1 of padding.
  EXPECT_EQ(lines[4], spaces(14) + " #   N  ");
  EXPECT_EQ(lines[6], spaces(14) + " 0   z  ");
  EXPECT_EQ(lines[7], spaces(22));
}

// ---- file lists ----

TEST(FileList, PrettyFileSizeChoosesTheUnitBeforeRounding) {
  // 1048575 is one byte short of a MiB, so KiB is chosen and 1023.999 then rounds to 1024.0.
  // Negative sizes stay in bytes, which avoids negating INT64_MIN.
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {
      {0, "0B"},
      {-5, "-5B"},
      {INT64_MIN, "-9223372036854775808B"},
      {1023, "1023B"},
      {1024, "1.0KiB"},
      {1536, "1.5KiB"},
      {1048575, "1024.0KiB"},
      {1048576, "1.0MiB"},
      {1073741824, "1.0GiB"},
      {1099511627776, "1.0TiB"},
      {1125899906842624, "1.0PiB"},
      {INT64_MAX, "8.0EiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(prettyFileSize(c.n), c.text) << c.n;
}

TEST(FileList, ModeTextShowsTypeLettersThenPermissions) {
  // Type letters run from bit 31 down to bit 19, so 0xFFF80000 prints all thirteen. 0410000000
  // sets bits 26 and 21, giving D and c. With no type bit set, one dash stands in their place.
  struct Case {
    uint32_t mode;
    const char* text;
  } cases[] = {
      {0666, "-rw-rw-rw-"},
      {0444, "-r--r--r--"},
      {0, "----------"},
      {020000000777, "drwxrwxrwx"},
      {020000000755, "drwxr-xr-x"},
      {01000000777, "Lrwxrwxrwx"},
      {0410000666, "Dcrw-rw-rw-"},
      {0xFFF80000u | 0751, "dalTLDpSugct?rwxr-x--x"},
      {0x00040000u | 0640, "-rw-r-----"},  // bit 18 is no type
  };
  for (const auto& c : cases) EXPECT_EQ(fileModeText(c.mode), c.text) << std::oct << c.mode;
}

// Sets TZ for one test and restores the previous zone afterwards.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    // The text must be copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old, hadZone_ = true;
    setenv("TZ", zone, 1);
    // The C library takes up a changed TZ when tzset runs; local time conversions need not look at
    // the variable again by themselves.
    tzset();
  }
  ~ZoneGuard() {
    if (hadZone_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  // Tells an unset TZ from an empty one, which the C library treats differently; saved_ is empty
  // in both cases.
  bool hadZone_ = false;
};

TEST(FileList, TimeTextIsRfc1123InTheLocalZone) {
  {
    ZoneGuard zone("UTC");
    EXPECT_EQ(fileTimeText(0), "Thu, 01 Jan 1970 00:00:00 UTC");
    EXPECT_EQ(fileTimeText(1136214245), "Mon, 02 Jan 2006 15:04:05 UTC");
    EXPECT_EQ(fileTimeText(951782400), "Tue, 29 Feb 2000 00:00:00 UTC");
    EXPECT_EQ(fileTimeText(-1), "Wed, 31 Dec 1969 23:59:59 UTC");
  }
  // In a TZ string the offset is what must be added to reach UTC, so XYZ-3 is three hours ahead
  // and 15:04:05 shows as 18:04:05. The block above has ended, so its guard has already restored
  // the zone this one saves.
  ZoneGuard zone("XYZ-3");
  EXPECT_EQ(fileTimeText(1136214245), "Mon, 02 Jan 2006 18:04:05 XYZ");
}

TEST(FileList, FormatterRewritesACopyOfTheListing) {
  ZoneGuard zone("UTC");
  TableRef t = tableOf({"name", "size", "modtime", "mode", "isdir"},
                       {{"ro.txt", "2048", "0", "0444", ""},
                        {"dir", "4096", "1136214245", "20000000777", "y"},
                        {"odd", "big", "soon", "rwx", ""}});
  ValueRef listing = Value::newTable(t);
  listing->SetFormatter("fileList");

  ValueRef shown = formatFileList(listing);
  ASSERT_TRUE(shown->IsTable());
  EXPECT_EQ(shown->formatter(), "");
  EXPECT_NE(&shown->table(), t.get());
  const Table& s = shown->table();
  // In the last row "big" and "soon" are not numbers and read as INT64_MIN, so the size prints in
  // bytes and the time is whatever fileTimeText gives for that value. "rwx" reads as octal 0,
  // which is all dashes.
  const std::vector<std::vector<std::string>> expected = {
      {"ro.txt", "2.0KiB", "Thu, 01 Jan 1970 00:00:00 UTC", "-r--r--r--", ""},
      {"dir", "4.0KiB", "Mon, 02 Jan 2006 15:04:05 UTC", "drwxrwxrwx", "y"},
      {"odd", "-9223372036854775808B", fileTimeText(INT64_MIN), "----------", ""},
  };
  for (int64_t r = 0; r < 3; ++r) {
    for (int64_t c = 0; c < 5; ++c) EXPECT_EQ(s.Cell(c, r)->text(), expected[r][c]) << c << r;
  }
  // Only rewritten cells are replaced in the copy; the name cell is still shared with the listing.
  EXPECT_EQ(s.Cell(0, 0).get(), t->Cell(0, 0).get());
  EXPECT_EQ(listing->formatter(), "fileList");
  EXPECT_EQ(t->Cell(1, 0)->text(), "2048");
  EXPECT_EQ(t->Cell(3, 1)->text(), "20000000777");
}

TEST(FileList, FormatterLeavesMissingColumnsAlone) {
  TableRef t = tableOf({"name", "size"}, {{"a", "1024"}});
  // No formatter name is set here, so the function goes by the column names alone.
  ValueRef shown = formatFileList(Value::newTable(t));
  EXPECT_EQ(shown->table().W, 2);
  EXPECT_EQ(shown->table().Cell(1, 0)->text(), "1.0KiB");
}

}  // namespace
}  // namespace mora
