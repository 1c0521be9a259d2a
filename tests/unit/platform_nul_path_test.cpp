// A path holding a NUL byte would reach the system cut short at it, naming another file; every
// operation of the file layer refuses such a path instead and touches nothing.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/copy_tree.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/glob.h"
#include "platform_temp_dir.h"

namespace mora::platform {
namespace {

// op is the word the error message must begin with, and run reduces calls with different return
// types to one form.
struct Case {
  const char* op;
  std::function<std::optional<std::string>(const std::string& path)> run;  // the error text
};

template <class Result>
std::optional<std::string> errorOf(const Result& result) {
  if (result) return std::nullopt;
  return result.error();
}

TEST(NulPath, EveryOperationRefusesItAndTouchesNothing) {
  TempDir dir;
  const std::string cut = dir / "name";  // what the system would see
  const std::string path = cut + std::string(1, '\0') + "rest";
  ASSERT_TRUE(writeFile(dir / "source", "x", 0644, false).ok());
  const Case cases[] = {
      {"open", [](const std::string& p) { return errorOf(writeFile(p, "x", 0644, false)); }},
      {"open", [](const std::string& p) { return errorOf(writeFile(p, "x", 0644, true)); }},
      {"open", [](const std::string& p) { return errorOf(readFile(p)); }},
      {"stat", [](const std::string& p) { return errorOf(fileInfo(p, true)); }},
      {"lstat", [](const std::string& p) { return errorOf(fileInfo(p, false)); }},
      {"stat", [](const std::string& p) { return errorOf(existingFileInfo(p)); }},
      {"open", [](const std::string& p) { return errorOf(listDirectory(p)); }},
      {"mkdir", [](const std::string& p) { return errorOf(makeDirectory(p, 0755)); }},
      {"mkdir", [](const std::string& p) { return errorOf(makeDirectories(p, 0755)); }},
      {"remove", [](const std::string& p) { return errorOf(removePath(p, true)); }},
      {"glob", [](const std::string& p) { return errorOf(expandGlob(p)); }},
      {"chdir", [](const std::string& p) { return errorOf(changeDirectory(p)); }},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> error = c.run(path);
    ASSERT_TRUE(error) << c.op;
    EXPECT_EQ(*error, std::string(c.op) + " " + path + ": Invalid argument");
    EXPECT_FALSE(existingFileInfo(cut).value()) << c.op << " made " << cut;
  }
  const std::string source = dir / "source";
  EXPECT_TRUE(errorOf(renamePath(source, path)));
  EXPECT_TRUE(errorOf(copyTree(source, path)));
  EXPECT_TRUE(errorOf(copyTree(path, source)));
  EXPECT_FALSE(existingFileInfo(cut).value());
  EXPECT_TRUE(existingFileInfo(source).value());
}

TEST(NulPath, EnvironmentVariablesRefuseNulInNameAndValue) {
  const std::string name = "MORA_NUL_TEST";
  const auto refused = setEnv(name + std::string(1, '\0') + "X", "1");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "setenv " + name + std::string(1, '\0') + "X: Invalid argument");
  EXPECT_FALSE(setEnv(name, std::string("a\0b", 3)).ok());
  EXPECT_FALSE(getEnv(name));
}

}  // namespace
}  // namespace mora::platform
