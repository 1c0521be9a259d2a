// Table commands and the higher-order commands over tables, where a script cannot reach: tables
// with differing column names and tables carrying the "fileList" formatter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"

namespace mora {
namespace {

ValueRef str(std::string text) { return Value::newString(std::move(text)); }

// Cells that a short row leaves out keep the shared empty string that Create fills in; an empty
// formatter name means none.
ValueRef tableOf(const std::vector<std::string>& names,
                 const std::vector<std::vector<std::string>>& rows,
                 std::string_view formatter = "") {
  TableRef t = Table::Create(static_cast<int64_t>(rows.size()), names, str(""));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) t->SetCell(c, r, str(rows[r][c]));
  }
  ValueRef v = Value::newTable(t);
  v->SetFormatter(formatter);
  return v;
}

// Data runs row by row, so the texts come out in reading order.
std::vector<std::string> cellTexts(const Table& t) {
  std::vector<std::string> texts;
  for (const ValueRef& cell : t.Data) texts.push_back(cell->ToString());
  return texts;
}

class TableCommandsTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so variables set in one test's State
  // are not seen by the next.
  std::unique_ptr<State> st = NewState();

  // A script error is recorded as a test failure, and the result's value is still returned. The
  // loop over cases therefore tests the value before using it.
  ValueRef run(std::string_view source) {
    ExecResult r = st->Execute(fromUtf8(source));
    if (r.error) ADD_FAILURE() << r.error->String();
    return r.value;
  }
};

TEST_F(TableCommandsTest, MergeMatchesColumnsByPosition) {
  const ValueRef xy = tableOf({"x", "y"}, {{"1", "2"}});
  const ValueRef pq = tableOf({"p", "q"}, {{"3", "4"}, {"5", "6"}});
  const ValueRef abc = tableOf({"a", "b", "c"}, {{"7", "8", "9"}});
  const ValueRef one = tableOf({"y"}, {{"10"}});
  const ValueRef merged = builtinByName("Table-Merge").invoke(*st, {xy, pq, abc, one}, Params{});
  const Table& t = merged->table();
  EXPECT_EQ(t.Head, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(t.H, 5);
  EXPECT_EQ(cellTexts(t),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "10", ""}));
  EXPECT_EQ(merged->formatter(), "");
  EXPECT_EQ(xy->table().H, 1);
}

TEST_F(TableCommandsTest, NewTablesKeepTheFileListFormatter) {
  const std::vector<std::string> columns = {"name", "size", "modtime", "mode", "isdir"};
  st->Set("files",
          tableOf(columns, {{"a", "1", "0", "420", ""}, {"b", "2", "0", "420", ""}}, "fileList"));
  st->Set("more", tableOf(columns, {{"c", "3", "0", "420", ""}}, "fileList"));
  struct Case {
    const char* source;
    int64_t rows;
  };
  const Case cases[] = {
      {"Table-Merge $files $more", 3},
      {"Map $files @{ $it }", 2},
      {"Map $files @{ Table-Merge $it $it }", 4},
      {"Filter $files @{ get $it name 0 | eq? b }", 1},
      {"Filter $files @{ No }", 0},
      {"Map (Filter $files @{ No }) @{ $it }", 0},
  };
  for (const Case& c : cases) {
    const ValueRef v = run(c.source);
    ASSERT_TRUE(v && v->IsTable()) << c.source;
    EXPECT_EQ(v->formatter(), "fileList") << c.source;
    EXPECT_EQ(v->table().H, c.rows) << c.source;
    EXPECT_EQ(v->table().Head, columns) << c.source;
  }
}

TEST_F(TableCommandsTest, RowsHandedOutCarryNoFormatter) {
  st->Set("files", tableOf({"name"}, {{"a"}}, "fileList"));
  EXPECT_EQ(run("Table-Row $files 0")->formatter(), "");
  // Set-Global carries the row out of the body, so the check is on what Map handed in, not on what
  // Map returned.
  EXPECT_EQ(run("$seen = \"\"; Map $files @{ Set-Global seen $it; $it }; $seen")->formatter(), "");
}

TEST_F(TableCommandsTest, InPlaceCommandsReturnTheirArgument) {
  const ValueRef t = tableOf({"n"}, {{"4"}}, "fileList");
  st->Set("t", t);
  EXPECT_EQ(run("Table-AddRow $t").get(), t.get());
  EXPECT_EQ(run("Table-Set $t n -1 5").get(), t.get());
  EXPECT_EQ(run("Table-Apply $t n 0 @{ $it + 1 }").get(), t.get());
  // The three commands act on one table in turn: a row is added below 4, row -1, the last, is set
  // to 5, and row 0 becomes 4 + 1 = 5.
  EXPECT_EQ(cellTexts(t->table()), (std::vector<std::string>{"5", "5"}));
  EXPECT_EQ(t->formatter(), "fileList");
}

}  // namespace
}  // namespace mora
