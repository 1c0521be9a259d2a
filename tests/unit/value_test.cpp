#include "core/runtime/values/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/runtime/interpreter/rterror.h"
#include "core/runtime/values/table.h"

namespace mora {
namespace {

ValueRef str(std::string text) { return Value::newString(std::move(text)); }

ValueRef list(std::vector<ValueRef> items) { return Value::newList(std::move(items)); }

// A key given twice keeps its last value, since each entry is assigned in turn.
ValueRef mapOf(std::initializer_list<std::pair<std::string, ValueRef>> entries) {
  ValueRef m = Value::newMap();
  for (const auto& [k, v] : entries) m->entries()[k] = v;
  return m;
}

ValueRef tableWith(std::vector<std::string> head, std::vector<ValueRef> cells = {}) {
  // Sets the fields directly instead of calling Table::Create, so names and cells are stored just
  // as given. The cell count should be a multiple of the column count: two cells under one name
  // make two rows.
  TableRef t = make<Table>();
  t->W = static_cast<int64_t>(head.size());
  // Both sizes must be read before the moves below empty the vectors. An empty head means no rows,
  // which also avoids dividing by zero.
  t->H = head.empty() ? 0 : static_cast<int64_t>(cells.size() / head.size());
  t->Head = std::move(head);
  t->Data = std::move(cells);
  return Value::newTable(t);
}

// The failure message a walk over the value raises, or "" when it raises nothing.
template <class F>
std::string failureOf(F&& walk) {
  try {
    walk();
  } catch (const RtThrow& t) {
    // Checking the tag here means every caller tests the kind of error as well as its message.
    // Other exception types pass through.
    EXPECT_EQ(t.err->Tag, RtErrorTag::Failure);
    return t.err->String();
  }
  return "";
}

TEST(Value, EmptinessDecidesTruth) {
  // Only the empty string is false; "0" and "false" have text and so are true.
  EXPECT_TRUE(str("0")->IsTruthy());
  EXPECT_TRUE(str("false")->IsTruthy());
  EXPECT_TRUE(tableWith({"a"})->IsTruthy());
  // Tables differ from lists and maps here: even one without columns or rows is true.
  EXPECT_TRUE(tableWith({})->IsTruthy());
  EXPECT_TRUE(list({str("")})->IsTruthy());
  EXPECT_FALSE(str("")->IsTruthy());
  EXPECT_FALSE(list({})->IsTruthy());
  EXPECT_FALSE(Value::newMap()->IsTruthy());
}

TEST(Value, KindsAndPayloads) {
  EXPECT_EQ(str("x")->tag(), ValueTag::String);
  EXPECT_EQ(list({})->tag(), ValueTag::List);
  EXPECT_EQ(Value::newMap()->tag(), ValueTag::Map);
  EXPECT_EQ(tableWith({})->tag(), ValueTag::Table);
  // Two map values over one map object share its entries.
  MapRef shared = make<MapObj>();
  ValueRef a = Value::newMap(shared);
  ValueRef b = Value::newMap(shared);
  a->entries()["k"] = str("v");
  EXPECT_EQ(b->entries().size(), 1u);
}

// Short texts are kept inside the value and long ones apart; both must give back every byte,
// NUL bytes included, and read as numbers alike.
TEST(Value, TextsOfEveryLengthKeepTheirBytes) {
  // The explicit length keeps the bytes after the NUL; the literal alone would end at "a".
  const std::string nul("a\0b", 3);
  // clang-format off
  const std::vector<std::string> texts = {
      "", "7", nul, std::string(16, 'x'), std::string(17, 'y'), std::string(15, '\0') + "z",
      "0.30000000000000004", "1234567890123456", std::string(100000, 'q')};
  // clang-format on
  for (const std::string& t : texts) {
    // Covers three ways to hand over a text: a const string, a view, and a temporary string.
    for (const ValueRef& v : {Value::newString(t), Value::newString(std::string_view(t)),
                              Value::newString(std::string(t))}) {
      EXPECT_EQ(v->text(), t) << t.size();
      EXPECT_EQ(v->ToString(), t);
      EXPECT_EQ(v->IsEmpty(), t.empty());
    }
  }
  EXPECT_DOUBLE_EQ(Value::newString("0.30000000000000004")->ToNumber(), 0.30000000000000004);
  EXPECT_EQ(Value::newString("1234567890123456")->ToInteger(), 1234567890123456);
  // Integers are read through a double. Above 2^53 = 9007199254740992 doubles are two apart here,
  // so the odd ...567 lies halfway between neighbours and rounds to ...568, while the shorter
  // number above is exact.
  EXPECT_EQ(Value::newString("12345678901234567")->ToInteger(), 12345678901234568);
  EXPECT_FALSE(Value::newString(nul)->IsNumeric());
}

TEST(Value, NewNumberWritesTheNumberText) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{1e6, "1e+06"},     {1e5, "100000"},
                        {0.00001, "1e-05"}, {-0.5, "-0.5"},
                        {1e21, "1e+21"},    {9007199254740992.0, "9.007199254740992e+15"},
                        {-0.0, "-0"},       {std::nan(""), "NaN"}};
  for (const Case& c : cases) {
    ValueRef v = NewNumber(c.value);
    EXPECT_EQ(v->text(), c.text);
    EXPECT_TRUE(v->IsNumeric()) << c.text;
    EXPECT_EQ(v->formatter(), "");
  }
  EXPECT_EQ(NewInteger(-42)->text(), "-42");
  EXPECT_EQ(NewInteger(INT64_MIN)->text(), "-9223372036854775808");
}

TEST(Value, IsNumericFollowsTheNumberSyntax) {
  for (const char* text :
       {"1e3", "-0.5", ".5", "5.", "007", "0x1p4", "1_000", "Inf", "-infinity", "NaN", "1e-400"}) {
    EXPECT_TRUE(str(text)->IsNumeric()) << text;
  }
  for (const char* text : {"", " 1", "1e400", "0x10", "+nan", "12abc", "_1", "1_", "1__0"}) {
    EXPECT_FALSE(str(text)->IsNumeric()) << text;
  }
  EXPECT_FALSE(list({str("1")})->IsNumeric());
  EXPECT_FALSE(mapOf({{"1", str("1")}})->IsNumeric());
  EXPECT_FALSE(tableWith({"a"})->IsNumeric());
}

TEST(Value, ToNumberAndToInteger) {
  // Overflow reads as NaN rather than infinity, in line with IsNumeric refusing the same text.
  EXPECT_TRUE(std::isnan(str("1e400")->ToNumber()));
  EXPECT_EQ(str("1_000")->ToNumber(), 1000);
  EXPECT_EQ(str("0x1p-2")->ToNumber(), 0.25);
  EXPECT_TRUE(std::isnan(list({str("1")})->ToNumber()));
  EXPECT_TRUE(std::isnan(Value::newMap()->ToNumber()));
  EXPECT_TRUE(std::isnan(tableWith({"a"})->ToNumber()));

  struct Case {
    const char* text;
    int64_t value;
  };
  // The number is read as a double and cut toward zero, so -3.9 gives -3. INT64_MIN is the answer
  // for whatever has no int64 value, and cannot be told from a real -2^63. 9223372036854774784 is
  // 2^63 - 1024, the largest double that still fits.
  const Case cases[] = {
      {"3.9", 3},
      {"-3.9", -3},
      {"-0.5", 0},
      {"abc", INT64_MIN},
      {"NaN", INT64_MIN},
      {"inf", INT64_MIN},
      {"-inf", INT64_MIN},
      {"9223372036854775807", INT64_MIN},  // reads as 2^63, one past the range
      {"9223372036854774784", 9223372036854774784},
      {"-9223372036854775808", INT64_MIN},
      {"1e19", INT64_MIN},
      {"-1e19", INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.text)->ToInteger(), c.value) << c.text;
  EXPECT_EQ(list({})->ToInteger(), INT64_MIN);
}

TEST(Value, ToOctalReadsSignedBaseEightDigits) {
  struct Case {
    const char* text;
    int64_t value;
  };
  const Case cases[] = {
      {"755", 493},
      {"0755", 493},
      {"+17", 15},
      {"-17", -15},
      {"0", 0},
      {"8", 0},
      {"0o755", 0},
      {"7_5", 0},
      {" 7", 0},
      {"", 0},
      {"-", 0},
      {"777777777777777777777", INT64_MAX},
      {"1000000000000000000000", 0},
      {"-1000000000000000000000", INT64_MIN},
      {"-1000000000000000000001", 0},
      // Magnitudes whose next step passes 2^64 must not wrap around to a small value.
      {"2000000000000000000755", 0},
      {"-2000000000000000000755", 0},
      {"0000000000000000000000000755", 493},
      {"40000000000000000000000000000000000000000755", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.text)->ToOctal(), c.value) << c.text;
  EXPECT_EQ(list({str("7")})->ToOctal(), 0);
}

TEST(Value, ToStringOfEachKind) {
  EXPECT_EQ(str("007")->ToString(), "007");
  EXPECT_EQ(str("a\tb")->ToString(), "a\tb");
  EXPECT_EQ(list({})->ToString(), "[]");
  EXPECT_EQ(Value::newMap()->ToString(), "{}");
  // Inside a list strings are quoted unless they are numeric, whereas a string on its own is
  // returned as it is.
  EXPECT_EQ(list({str("abc"), str("1"), Value::newMap()})->ToString(), "[\"abc\", 1, {}]");
  // A table inside another value shows only its column names, not its cells.
  EXPECT_EQ(list({tableWith({"a", "b"})})->ToString(), "[<table |a|b|>]");
  EXPECT_EQ(list({tableWith({})})->ToString(), "[<table ||>]");
  EXPECT_EQ(list({list({str("x")}), list({})})->ToString(), "[[\"x\"], []]");
  EXPECT_EQ(mapOf({{"k", str("v")}})->ToString(), "{\"k\": \"v\"}");
  // Keys are written by Repr, so a numeric key stays bare.
  EXPECT_EQ(mapOf({{"12", list({str("1.50")})}})->ToString(), "{12: [1.50]}");
  // The order of map entries is not fixed, so both orders are accepted.
  std::string two = mapOf({{"a", str("1")}, {"b", str("2")}})->ToString();
  EXPECT_TRUE(two == "{\"a\": 1, \"b\": 2}" || two == "{\"b\": 2, \"a\": 1}") << two;
}

TEST(Value, ReprQuotesAndEscapesNonNumbers) {
  struct Case {
    std::string text;
    const char* repr;
  };
  // Escaping works on bytes, not characters, so an accented letter comes out as \xc3\xa9. Numeric
  // text stays bare, but " 1" is quoted because its leading space keeps it from being a number.
  const Case cases[] = {
      {"", "\"\""},
      {"12", "12"},
      {"-Inf", "-Inf"},
      {"abc", "\"abc\""},
      {"\t\xc3\xa9", "\"\\t\\xc3\\xa9\""},
      {"\a\b\n\r\x1b", "\"\\a\\b\\n\\r\\e\""},
      {"\x0b\x0c\x7f\x01", "\"\\x0b\\x0c\\x7f\\x01\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"say \"hi\" \\ ~", "\"say \\\"hi\\\" \\\\ ~\""},
      {" 1", "\" 1\""},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.text)->Repr(), c.repr) << c.repr;
  // reprText quotes even numeric text, where Repr leaves it bare.
  EXPECT_EQ(reprText("12"), "\"12\"");
  EXPECT_EQ(list({str("a b")})->Repr(), "[\"a b\"]");
  EXPECT_EQ(tableWith({"name", "size"})->repr_elem(), "<table |name|size|>");
  EXPECT_EQ(str("x")->repr_elem(), "\"x\"");
  EXPECT_EQ(str("5")->repr_elem(), "5");
}

TEST(Value, EqualsIsStructuralAndTextual) {
  // Strings are compared by their text, so 1 and 1.0 differ though the numbers are equal, and NaN
  // equals NaN.
  EXPECT_FALSE(str("1")->Equals(*str("1.0")));
  EXPECT_FALSE(str("0x10")->Equals(*str("16")));
  EXPECT_TRUE(str("NaN")->Equals(*str("NaN")));
  EXPECT_TRUE(list({str("1"), str("2")})->Equals(*list({str("1"), str("2")})));
  EXPECT_FALSE(list({str("1"), str("2")})->Equals(*list({str("1")})));
  EXPECT_FALSE(list({str("1"), str("2")})->Equals(*list({str("2"), str("1")})));
  EXPECT_FALSE(str("x")->Equals(*list({str("x")})));
  EXPECT_FALSE(list({})->Equals(*Value::newMap()));

  ValueRef ab = Value::newMap();
  ab->entries()["a"] = str("1");
  ab->entries()["b"] = list({str("2")});
  ValueRef ba = Value::newMap();
  ba->entries()["b"] = list({str("2")});
  ba->entries()["a"] = str("1");
  // The two maps were filled in opposite order; only keys and values count.
  EXPECT_TRUE(ab->Equals(*ba));
  ba->entries()["b"] = list({str("3")});
  EXPECT_FALSE(ab->Equals(*ba));
  EXPECT_FALSE(mapOf({{"a", str("1")}})->Equals(*mapOf({{"b", str("1")}})));
  EXPECT_FALSE(mapOf({{"a", str("1")}})->Equals(*ab));

  EXPECT_TRUE(tableWith({"a", "b"}, {str("1"), str("2")})
                  ->Equals(*tableWith({"a", "b"}, {str("1"), str("2")})));
  EXPECT_FALSE(tableWith({"a", "b"}, {str("1"), str("2")})
                   ->Equals(*tableWith({"a", "c"}, {str("1"), str("2")})));
  EXPECT_FALSE(tableWith({"a", "b"}, {str("1"), str("2")})
                   ->Equals(*tableWith({"a", "b"}, {str("1"), str("3")})));
  // The heads match and only the heights differ, one row against two.
  EXPECT_FALSE(tableWith({"a"}, {str("1")})->Equals(*tableWith({"a"}, {str("1"), str("1")})));
  // Neither table has cells, so the difference must be found in the heads.
  EXPECT_FALSE(tableWith({"a"})->Equals(*tableWith({"a", "b"})));
}

TEST(Value, FormatterNamesAreRegistered) {
  ValueRef v = tableWith({"name"});
  EXPECT_EQ(v->formatter(), "");
  v->SetFormatter("fileList");
  EXPECT_EQ(v->formatter(), "fileList");
  // An unknown name is not ignored: it clears the formatter set before.
  v->SetFormatter("noSuchFormatter");
  EXPECT_EQ(v->formatter(), "");
  // The name was already accepted above, so this registers it a second time, which must leave it
  // usable.
  registerFormatterName("fileList");
  v->SetFormatter("fileList");
  EXPECT_EQ(v->formatter(), "fileList");
  v->SetFormatter("");
  EXPECT_EQ(v->formatter(), "");
}

TEST(Value, SelfContainingValuesFailInsteadOfLooping) {
  ValueRef a = list({str("1")});
  a->items().push_back(a);
  ValueRef b = list({str("1")});
  b->items().push_back(b);
  ValueRef m = Value::newMap();
  // Here the cycle runs through two kinds of value, a map holding a list that holds the map.
  m->entries()["self"] = list({m});

  const char* selfMessage = "value contains itself";
  EXPECT_EQ(failureOf([&] { a->ToString(); }), selfMessage);
  EXPECT_EQ(failureOf([&] { a->Repr(); }), selfMessage);
  EXPECT_EQ(failureOf([&] { a->repr_elem(); }), selfMessage);
  // The outer list is not part of the cycle, so the check must work below the starting value too.
  EXPECT_EQ(failureOf([&] { list({a})->ToString(); }), selfMessage);
  EXPECT_EQ(failureOf([&] { m->ToString(); }), selfMessage);
  // Two separate cycles of the same shape would be compared step by step for ever.
  EXPECT_EQ(failureOf([&] { a->Equals(*b); }), selfMessage);
  // With the same object on both sides the answer is true, and no cycle error is raised.
  EXPECT_TRUE(a->Equals(*a));

  // The walk leaves no trace behind: a value seen twice side by side is not a cycle.
  ValueRef inner = list({str("x")});
  EXPECT_EQ(list({inner, inner})->ToString(), "[[\"x\"], [\"x\"]]");
  EXPECT_TRUE(list({inner, inner})->Equals(*list({inner, inner})));

  // Break the cycles so the values are freed; a failed walk left nothing marked behind.
  a->items().pop_back();
  // The reference to itself is the last item, so removing it leaves [1] in both lists.
  b->items().pop_back();
  m->entries().clear();
  EXPECT_EQ(a->ToString(), "[1]");
  EXPECT_TRUE(a->Equals(*b));
}

// Depth counts the lists themselves: 1 gives [] and 2 gives [[]], so the text is twice the depth
// in length.
ValueRef nestedLists(size_t depth) {
  ValueRef v = list({});
  for (size_t i = 1; i < depth; ++i) v = list({v});
  return v;
}

TEST(Value, DeepNestingHasNoLimitOfItsOwn) {
  // Far deeper than the test's stack would hold at one frame a level.
  constexpr size_t depth = 100000;
  ValueRef deep = nestedLists(depth);
  EXPECT_EQ(deep->ToString(), std::string(depth, '[') + std::string(depth, ']'));
  EXPECT_EQ(list({deep})->repr_elem().size(), 2 * depth + 2);
  EXPECT_TRUE(deep->Equals(*nestedLists(depth)));
  EXPECT_FALSE(deep->Equals(*nestedLists(depth + 1)));

  // Maps and tables on the way down are walked the same way.
  const auto mixed = [&] {
    ValueRef v = str("x");
    for (size_t i = 0; i < depth; ++i) {
      ValueRef map = Value::newMap();
      map->entries()["k"] = i % 2 ? list({v}) : Value::newTable(Table::Create(1, {"c"}, v));
      v = map;
    }
    return v;
  };
  ValueRef a = mixed();
  EXPECT_TRUE(a->Equals(*mixed()));
  EXPECT_EQ(failureOf([&] { a->ToString(); }), "");
}

TEST(RtError, TextOfEachKind) {
  EXPECT_EQ(RtError(RtErrorTag::Plain, "1:2: bad").String(), "1:2: bad");
  EXPECT_EQ(RtError(RtErrorTag::Failure, "Sort: list is empty").String(), "Sort: list is empty");
  EXPECT_EQ(RtError(RtErrorTag::HostError, "no such file").String(), "no such file");
  EXPECT_EQ(RtError(RtErrorTag::BreakOut, "").String(), "break outside of a loop");
  EXPECT_EQ(RtError(RtErrorTag::ContinueOut, "").String(), "continue outside of a loop");
  EXPECT_EQ(RtError(RtErrorTag::ReturnOut, "", str("1")).String(),
            "return outside of a definition");
  EXPECT_EQ(RtError(static_cast<RtErrorTag>(7), "x").String(), "<nyi>");
}

}  // namespace
}  // namespace mora
