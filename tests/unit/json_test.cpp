#include "core/runtime/values/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/runtime/values/table.h"

namespace mora {
namespace {

ValueRef str(std::string text) { return Value::newString(std::move(text)); }

ValueRef list(std::vector<ValueRef> items) { return Value::newList(std::move(items)); }

// A repeated key keeps the last value given, since each pair is assigned through operator[].
ValueRef map(std::vector<std::pair<std::string, ValueRef>> members) {
  ValueRef m = Value::newMap();
  for (auto& [k, v] : members) m->entries()[k] = v;
  return m;
}

ValueRef table(const std::vector<std::string>& names,
               const std::vector<std::vector<std::string>>& rows) {
  TableRef t = Table::Create(static_cast<int64_t>(rows.size()), names, str(""));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < names.size(); ++c) t->SetCell(c, r, str(rows[r][c]));
  }
  return Value::newTable(t);
}

// The encoding, or "error: " and the error text.
std::string encode(const ValueRef& v, bool indented = false) {
  auto text = jsonEncode(*v, indented);
  return text ? text.value() : "error: " + text.error();
}

// Decodes and re-encodes compactly, or gives "error: " and the error text.
std::string decodeToJson(std::string_view text) {
  auto v = jsonDecode(text, str(""));
  return v ? encode(v.value()) : "error: " + v.error();
}

// Text that parses as a number is written as a bare number in a new spelling, so the original form
// is lost: 01 and 1 both give 1. Positional digits are used up to 1e20 and an exponent from 1e21,
// and likewise 0.000001 stays positional while 0.0000001 turns into 1e-7. Negative zero keeps its
// sign. 1e400 has no finite double, so it stays a quoted string instead of failing.
TEST(JsonEncode, NumericStringsBecomeNumbersByTheEcmaScriptRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"1", "1"},
      {"01", "1"},
      {"1.50", "1.5"},
      {"100", "100"},
      {"1e2", "100"},
      {"-0", "-0"},
      {"0", "0"},
      {"1e21", "1e+21"},
      {"1e20", "100000000000000000000"},
      {"123456789012345678901", "123456789012345680000"},
      {"0.000001", "0.000001"},
      {"0.0000001", "1e-7"},
      {"1.5e-7", "1.5e-7"},
      {"-2.5e300", "-2.5e+300"},
      {"1000000", "1000000"},
      {"0.1", "0.1"},
      {"0x1p-2", "0.25"},
      {"1_000", "1000"},
      {"5e-324", "5e-324"},
      {"1e400", "\"1e400\""},
      {"12abc", "\"12abc\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(encode(str(text)), json) << text;
  // The same rule applies to list elements one by one, and an empty string is not a number.
  EXPECT_EQ(encode(list({str("1"), str("01"), str("1.50"), str("abc"), str("")})),
            "[1,1,1.5,\"abc\",\"\"]");
}

TEST(JsonEncode, StringsAreEscapedHtmlSafeWithInvalidBytesReplaced) {
  const std::pair<std::string, std::string> cases[] = {
      {"a<b&c", R"("a\u003cb\u0026c")"},
      {"x>y", R"("x\u003ey")"},
      {"\t", R"("\t")"},
      {"\"\\", R"("\"\\")"},
      {"\b\f\n\r", R"("\b\f\n\r")"},
      {"\x01", R"("\u0001")"},
      {"\x1f", R"("\u001f")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"\x7f/'", "\"\x7f/'\""},
      {"\xc3\xa9\xe2\x82\xac", "\"\xc3\xa9\xe2\x82\xac\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"a\xff"
       "b",
       "\"a\xef\xbf\xbd"
       "b\""},
      {"\xc3", "\"\xef\xbf\xbd\""},
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(encode(str(text)), json) << text;
}

TEST(JsonEncode, MapMembersSortByUtf8Bytes) {
  EXPECT_EQ(encode(map({{"b", str("2")}, {"a", str("1")}})), R"({"a":1,"b":2})");
  // Byte order puts the empty key first, then Z (5a), a (61) and é (c3 a9), so upper case sorts
  // before lower case.
  EXPECT_EQ(encode(map({{"\xc3\xa9", str("")}, {"a", str("")}, {"Z", str("")}, {"", str("")}})),
            "{\"\":\"\",\"Z\":\"\",\"a\":\"\",\"\xc3\xa9\":\"\"}");
  EXPECT_EQ(encode(Value::newMap()), "{}");
  EXPECT_EQ(encode(list({})), "[]");
}

TEST(JsonEncode, TablesAreObjectsOfColumns) {
  // Column names come out in lower case and sorted, and each cell decides for itself whether it is
  // a number, so one column can mix 10 and "x".
  EXPECT_EQ(encode(table({"Size", "Name"}, {{"10", "a"}, {"x", "b"}})),
            R"({"name":["a","b"],"size":[10,"x"]})");
  // Names that differ only in case share one member, and the later column wins: x holds 1 and X
  // holds 2, so the result is [2].
  EXPECT_EQ(encode(table({"x", "X", "y"}, {{"1", "2", "3"}})), R"({"x":[2],"y":[3]})");
  // A table without rows still lists its columns, each with an empty array.
  EXPECT_EQ(encode(table({"a", "b"}, {})), R"({"a":[],"b":[]})");
  EXPECT_EQ(encode(list({table({"n"}, {{"1"}})})), R"([{"n":[1]}])");
}

TEST(JsonEncode, AbsentElementsAreNullAndSharedValuesAreNotCycles) {
  EXPECT_EQ(encode(list({nullptr, str("a")})), R"([null,"a"])");
  ValueRef shared = list({str("1")});
  // The same list appears twice side by side, but not inside itself. A cycle check that remembered
  // every value seen, instead of the ones still open, would reject this.
  EXPECT_EQ(encode(list({shared, shared})), "[[1],[1]]");
}

TEST(JsonEncode, NonFiniteNumbersFailTheWholeEncoding) {
  const std::pair<std::string, std::string> cases[] = {
      {"NaN", "NaN"}, {"nan", "NaN"}, {"inf", "+Inf"}, {"-Infinity", "-Inf"}, {"+INF", "+Inf"},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(encode(str(text)), "error: json: unsupported value: " + shown) << text;
    EXPECT_EQ(encode(list({str("1"), map({{"k", str(text)}})})),
              "error: json: unsupported value: " + shown)
        << text;
  }
}

// Covers a direct cycle, one through a map and a list, and one through a table cell. Every part
// ends by removing the self-reference, so that the value no longer holds a handle to itself when
// the test lets go of it.
TEST(JsonEncode, SelfContainingValuesFail) {
  ValueRef l = list({str("1")});
  l->items().push_back(l);
  EXPECT_EQ(encode(l), "error: json: value contains itself");
  l->items().clear();

  ValueRef m = Value::newMap();
  m->entries()["inner"] = list({m});
  // Uses the indented form, so the cycle check is exercised in both layouts.
  EXPECT_EQ(encode(m, true), "error: json: value contains itself");
  m->entries().clear();

  ValueRef t = table({"c"}, {{"1"}});
  t->table().SetCell(0, 0, list({t}));
  EXPECT_EQ(encode(t), "error: json: value contains itself");
  t->table().SetCell(0, 0, str(""));
}

TEST(JsonEncode, NestingHasNoLimitOfItsOwn) {
  // Deeper than decoding accepts, and than the test's stack would hold one frame a level.
  constexpr size_t depth = 200000;
  ValueRef v = str("1");
  for (size_t i = 0; i < depth; ++i) v = list({v});
  EXPECT_EQ(encode(v), std::string(depth, '[') + "1" + std::string(depth, ']'));
}

// Indentation is two spaces a level, empty containers stay closed on one line, and no line feed
// follows the last bracket. Escaping and number rules are the same as in the compact form.
TEST(JsonEncode, IndentedFormPutsEachItemOnItsOwnLine) {
  EXPECT_EQ(encode(map({{"n", str("1")}, {"e", list({})}}), true),
            "{\n  \"e\": [],\n  \"n\": 1\n}");
  EXPECT_EQ(encode(list({list({str("1"), str("a<")}), Value::newMap()}), true),
            "[\n  [\n    1,\n    \"a\\u003c\"\n  ],\n  {}\n]");
  EXPECT_EQ(encode(table({"a"}, {{"1"}, {"2"}}), true), "{\n  \"a\": [\n    1,\n    2\n  ]\n}");
  EXPECT_EQ(encode(list({}), true), "[]");
  EXPECT_EQ(encode(str("x"), true), "\"x\"");
  EXPECT_EQ(encode(list({str("nan")}), true), "error: json: unsupported value: NaN");
}

TEST(JsonDecode, ValuesMapToStringsListsAndMaps) {
  const std::pair<std::string, std::string> cases[] = {
      {"1000000", "1000000"},  // the number text 1e+06, written back by the writer's rule
      {" [1.0, 2.5] ", "[1,2.5]"},
      {"{}", "{}"},
      {"[]", "[]"},
      {"{ \"b\" : [ ] , \"a\" : { \"c\" : -0 } }", R"({"a":{"c":-0},"b":[]})"},
      {"[1e-400, -1.5E+3, 0.000001]", "[0,-1500,0.000001]"},
      {"\"\\u00e9\\ud83d\\ude00\"", "\"\xc3\xa9\xf0\x9f\x98\x80\""},
      {R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
      {R"("\ud800")", "\"\xef\xbf\xbd\""},
      {R"("\udc00\ud800x")", "\"\xef\xbf\xbd\xef\xbf\xbdx\""},
      {R"("\ud800\u0041")",
       "\"\xef\xbf\xbd"
       "A\""},
      {R"("\ud800\ud800\udc00")", "\"\xef\xbf\xbd\xf0\x90\x80\x80\""},
      {"\"a\xff\xc3\"", "\"a\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\"\x7f\"", "\"\x7f\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(decodeToJson(text), json) << text;
}

TEST(JsonDecode, NumbersBecomeNumberTextAndNullTheGivenValue) {
  const ValueRef empty = str("");
  auto decode = [&](std::string_view text) {
    auto v = jsonDecode(text, empty);
    EXPECT_TRUE(v) << text;
    return v ? v.value() : empty;
  };
  EXPECT_EQ(decode("1000000")->text(), "1e+06");
  EXPECT_EQ(decode("1.50")->text(), "1.5");
  ValueRef v = decode("[1, \"x\", null]");
  ASSERT_TRUE(v->IsList());
  ASSERT_EQ(v->items().size(), 3u);
  EXPECT_EQ(v->items()[0]->text(), "1");
  EXPECT_EQ(v->items()[1]->text(), "x");
  EXPECT_EQ(v->items()[2].get(), empty.get());
  v = decode("{\"k\":null}");
  ASSERT_TRUE(v->IsMap());
  EXPECT_EQ(v->entries().at("k").get(), empty.get());
}

// Offsets count bytes from zero. Syntax errors take precedence over unsupported booleans: [true,
// x] reports the x at offset 7, and "failed to unmarshal" appears only when the whole text is well
// formed. A repeated member is reported at the opening quote of its second name, and a number out
// of range at its first character.
TEST(JsonDecode, ErrorsNameTheProblemAndOffset) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "unexpected end of JSON input"},
      {" \n\t ", "unexpected end of JSON input"},
      {"[1,", "unexpected end of JSON input"},
      {"{\"a\"", "unexpected end of JSON input"},
      {"\"abc", "unexpected end of JSON input"},
      {"\"\\u12", "unexpected end of JSON input"},
      {"tru", "unexpected end of JSON input"},
      {"-", "unexpected end of JSON input"},
      {"1.", "unexpected end of JSON input"},
      {"[true", "unexpected end of JSON input"},
      {"true", "failed to unmarshal"},
      {"[1, false]", "failed to unmarshal"},
      {"{\"a\":[null,true]}", "failed to unmarshal"},
      {"[true, x]", "invalid character 'x' looking for beginning of value at offset 7"},
      {"1 2", "invalid character '2' after top-level value at offset 2"},
      {"{}{}", "invalid character '{' after top-level value at offset 2"},
      {"{\"a\":1,\"a\":2}", "repeated object member name \"a\" at offset 7"},
      {"[1e400]", "number 1e400 is out of the double range at offset 1"},
      {"[01]", "invalid character '1' after array element at offset 2"},
      {"[1 2]", "invalid character '2' after array element at offset 3"},
      {"[1,]", "invalid character ']' looking for beginning of value at offset 3"},
      {"{1:2}", "invalid character '1' looking for beginning of object key string at offset 1"},
      {"{\"a\",1}", "invalid character ',' after object key at offset 4"},
      {"{\"a\":1 x", "invalid character 'x' after object key:value pair at offset 7"},
      {"\"a\x01\"", "invalid character '\\x01' in string literal at offset 2"},
      {"\"\\x\"", "invalid character 'x' in string escape code at offset 2"},
      {"\"\\u12g4\"", "invalid character 'g' in \\u hexadecimal character escape at offset 5"},
      {"nulx", "invalid character 'x' in literal null (expecting 'l') at offset 3"},
      {"-a", "invalid character 'a' in numeric literal at offset 1"},
      {"1.e5", "invalid character 'e' after decimal point in numeric literal at offset 2"},
      {"1e+x", "invalid character 'x' in exponent of numeric literal at offset 3"},
      {"'a'", "invalid character '\\'' looking for beginning of value at offset 0"},
      {"\xef\xbb\xbf[]", "invalid character '\\xef' looking for beginning of value at offset 0"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(decodeToJson(text), "error: " + message) << text;
  }
}

TEST(JsonDecode, NestingBeyondTheLimitFailsCleanly) {
  EXPECT_EQ(decodeToJson(std::string(100000, '[')),
            "error: nesting deeper than 10000 levels at offset 10000");
  const std::string deepest = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
  auto v = jsonDecode(deepest, str(""));
  EXPECT_TRUE(v) << v.error();
}

}  // namespace
}  // namespace mora
