// The file commands seen through the interpreter: what a listing looks like on screen, and the
// default permissions of new files and directories.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"
#include "platform_temp_dir.h"

namespace mora {
namespace {

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMask_ = ::umask(022);
    if (const char* tz = std::getenv("TZ")) oldTz_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    st_ = NewState();
  }
  void TearDown() override {
    ::umask(oldMask_);
    if (oldTz_) {
      ::setenv("TZ", oldTz_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  ValueRef run(const std::string& source) {
    ExecResult result = st_->Execute(fromUtf8(source));
    if (result.error) ADD_FAILURE() << source << ": " << result.error->String();
    return result.value ? result.value : st_->EmptyString;
  }

  std::string quoted(const std::string& name) const { return "\"" + dir_ / name + "\""; }

  // Sets the entry's modification time to the epoch so listings show a fixed time.
  void touchEpoch(const std::string& name) const {
    const struct timespec times[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }

  platform::TempDir dir_;
  std::unique_ptr<State> st_;
  mode_t oldMask_ = 0;
  std::optional<std::string> oldTz_;
};

TEST_F(FileCommands, NewEntriesGetTheDefaultPermissionsLessTheUmask) {
  run("Write-File " + quoted("file") + " x");
  run("mkdir " + quoted("dir"));
  ValueRef listing = run("ls " + quoted(""));
  ASSERT_TRUE(listing->IsTable());
  const Table& t = listing->table();
  ASSERT_EQ(t.H, 2);
  const int64_t mode = t.ColumnIndex("mode");
  EXPECT_EQ(t.Cell(mode, 0)->ToString(), "20000000755");
  EXPECT_EQ(t.Cell(mode, 1)->ToString(), "0644");
  EXPECT_EQ(listing->formatter(), "fileList");
}

TEST_F(FileCommands, ListingsShowReadableSizesTimesAndModes) {
  run("Write-File " + quoted("big") + " " + std::string(2048, 'x'));
  run("Write-File " + quoted("small") + " abc :Perm: 600");
  run("mkdir " + quoted("sub"));
  for (const char* name : {"big", "small", "sub"}) touchEpoch(name);
  ValueRef listing = run("List-Directory " + quoted(""));
  // The directory's size depends on the file system; only its row's other cells are compared.
  std::string shown = st_->Pretty(listing);
  const std::string time = "Thu, 01 Jan 1970 00:00:00 UTC";
  EXPECT_NE(shown.find("big     2.0KiB   " + time + "   -rw-r--r--"), std::string::npos) << shown;
  EXPECT_NE(shown.find("small   3B       " + time + "   -rw-------"), std::string::npos) << shown;
  EXPECT_NE(shown.find(time + "   drwxr-xr-x   y"), std::string::npos) << shown;
  // The listing itself keeps the raw cells; only its display is readable.
  EXPECT_EQ(listing->table().Cell(1, 0)->ToString(), "2048");
}

TEST_F(FileCommands, StatAndGlobTablesCarryTheFormatterToo) {
  run("Write-File " + quoted("f") + " x");
  EXPECT_EQ(run("Path-Stat " + quoted("f"))->formatter(), "fileList");
  EXPECT_EQ(run("Path-Glob " + quoted("*"))->formatter(), "fileList");
  EXPECT_EQ(run("Path-Glob " + quoted("*") + " :List")->formatter(), "");
}

}  // namespace
}  // namespace mora
