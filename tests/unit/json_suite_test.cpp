// The public JSON parsing test suite, run through the reader when MORA_JSON_SUITE names a
// directory of its cases (tests/json-suite/check.sh prepares one). y_ cases must decode, or
// fail only because they hold a boolean or repeat a member name (both valid JSON that the
// language refuses); n_ cases must fail; i_ cases may go either way. No case may crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/runtime/values/json.h"
#include "core/runtime/values/table.h"

namespace mora {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Accepted text must survive encoding and decoding again unchanged.
void expectStableRoundTrip(const ValueRef& v, const ValueRef& empty, const std::string& name) {
  auto first = jsonEncode(*v, false);
  ASSERT_TRUE(first) << name << ": " << first.error();
  auto again = jsonDecode(first.value(), empty);
  ASSERT_TRUE(again) << name << ": " << again.error();
  auto second = jsonEncode(*again.value(), false);
  ASSERT_TRUE(second) << name << ": " << second.error();
  EXPECT_EQ(first.value(), second.value()) << name;
}

TEST(JsonSuite, AcceptsValidAndRejectsInvalidDocuments) {
  const char* dir = std::getenv("MORA_JSON_SUITE");
  if (dir == nullptr) GTEST_SKIP() << "MORA_JSON_SUITE is not set";
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(dir)) cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  ASSERT_FALSE(cases.empty()) << dir;

  const ValueRef empty = Value::newString("");
  int accepted[3] = {}, rejected[3] = {};  // by kind: y, n, i
  for (const auto& path : cases) {
    const std::string name = path.filename().string();
    const int kind = name[0] == 'y' ? 0 : name[0] == 'n' ? 1 : 2;
    auto v = jsonDecode(readFile(path), empty);
    const bool ok = v.ok();
    std::string error;
    if (ok) {
      ++accepted[kind];
      expectStableRoundTrip(v.value(), empty, name);
    } else {
      ++rejected[kind];
      error = v.error();
    }
    if (kind == 0 && !ok) {
      EXPECT_TRUE(error == "failed to unmarshal" ||
                  error.starts_with("repeated object member name"))
          << name << ": " << error;
      std::printf("%s: %s\n", name.c_str(), error.c_str());
    }
    if (kind == 2) {
      std::printf("%s: %s\n", name.c_str(), ok ? "accepted" : error.c_str());
    }
    if (kind == 1) {
      EXPECT_FALSE(ok) << name;
    }
  }
  std::printf("y_: %d accepted, %d rejected\n", accepted[0], rejected[0]);
  std::printf("n_: %d rejected, %d accepted\n", rejected[1], accepted[1]);
  std::printf("i_: %d accepted, %d rejected\n", accepted[2], rejected[2]);
}

}  // namespace
}  // namespace mora
