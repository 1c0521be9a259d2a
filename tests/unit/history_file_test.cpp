// The history file and the case-insensitive search over history entries.
#include "platform/history_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/history_search.h"
#include "platform_temp_dir.h"

namespace mora {
namespace {

using platform::findIgnoringCase;
using platform::HistoryFile;

// The limit is far above what the tests write, so this reads the whole file without cutting it to
// the limit under test. A failed load is reported here and then yields an empty list.
std::vector<std::string> loadAll(const std::string& path) {
  auto entries = HistoryFile(path, 100000).load();
  EXPECT_TRUE(entries.ok()) << (entries.ok() ? "" : entries.error());
  return entries.ok() ? entries.value() : std::vector<std::string>{};
}

TEST(HistoryFile, LoadCreatesAPrivateFileAndAppendsArriveInOrder) {
  platform::TempDir dir;
  HistoryFile history(dir / "hist", 10);
  auto loaded = history.load();
  ASSERT_TRUE(loaded.ok());
  EXPECT_TRUE(loaded.value().empty());
  struct stat info;
  ASSERT_EQ(::stat((dir / "hist").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_TRUE(history.append("first").ok());
  EXPECT_TRUE(history.append("sécond ünïcode").ok());
  EXPECT_EQ(loadAll(dir / "hist"), (std::vector<std::string>{"first", "sécond ünïcode"}));
}

TEST(HistoryFile, KeepsTheNewestEntriesWhenTheFileGrowsPastTwiceTheLimit) {
  platform::TempDir dir;
  HistoryFile history(dir / "hist", 5);
  ASSERT_TRUE(history.load().ok());
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(history.append(std::to_string(i)).ok());
  EXPECT_EQ(loadAll(dir / "hist").size(), 9u);  // not yet twice the limit
  ASSERT_TRUE(history.append("9").ok());
  EXPECT_EQ(loadAll(dir / "hist"), (std::vector<std::string>{"5", "6", "7", "8", "9"}));
  struct stat info;
  ASSERT_EQ(::stat((dir / "hist").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto reloaded = HistoryFile(dir / "hist", 3).load();
  ASSERT_TRUE(reloaded.ok());
  EXPECT_EQ(reloaded.value(), (std::vector<std::string>{"7", "8", "9"}));
}

TEST(HistoryFile, ConcurrentWritersWhileTrimmingLoseNoRecentEntry) {
  platform::TempDir dir;
  const std::string path = dir / "hist";
  constexpr int kWriters = 3, kEach = 400, kLimit = 2000;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      HistoryFile history(path, kLimit);
      bool ok = history.load().ok();
      for (int i = 0; i < kEach && ok; ++i) {
        ok = history.append("w" + std::to_string(w) + " " + std::to_string(i)).ok();
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto entries = loadAll(path);
  EXPECT_EQ(entries.size(), static_cast<size_t>(kWriters * kEach));
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()).size(), entries.size());
}

TEST(HistoryFile, ReportsAFileThatCannotBeCreated) {
  platform::TempDir dir;
  auto loaded = HistoryFile(dir / "missing/hist", 10).load();
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find("missing/hist"), std::string::npos);
}

std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Trimming writes the kept entries under a name beside the file first; whatever was planted at
// such a name must be neither followed nor overwritten.
TEST(HistoryFile, TrimmingNeverFollowsALinkPlantedAtTheTemporaryName) {
  platform::TempDir dir;
  const std::string path = dir / "hist";
  std::ofstream(dir / "victim") << "precious\n";
  const std::string planted = path + ".tmp" + std::to_string(::getpid());
  ASSERT_EQ(::symlink((dir / "victim").c_str(), planted.c_str()), 0);
  HistoryFile history(path, 2);
  ASSERT_TRUE(history.load().ok());
  for (const char* entry : {"a", "b", "c", "d"}) ASSERT_TRUE(history.append(entry).ok());
  EXPECT_EQ(contents(dir / "victim"), "precious\n");
  EXPECT_EQ(contents(path), "c\nd\n");
  struct stat info;
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(HistoryFile, RefusesWhatIsNotARegularFileAndCreatesNothingThroughALink) {
  platform::TempDir dir;
  ASSERT_EQ(::mkdir((dir / "directory").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "dangling").c_str()), 0);
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c : {Case{"directory", "Is a directory"}, Case{"fifo", "not a regular file"},
                        Case{"dangling", "No such file or directory"}}) {
    const std::string path = dir / c.name;
    auto loaded = HistoryFile(path, 10).load();
    ASSERT_FALSE(loaded.ok()) << c.name;
    EXPECT_EQ(loaded.error(), "open " + path + ": " + c.reason);
  }
  EXPECT_NE(::access((dir / "target").c_str(), F_OK), 0);
}

// Root writes any file, so the check runs as an ordinary user where the tests run as root.
TEST(HistoryFile, AReadOnlyFileGivesItsEntriesAndIsLeftAlone) {
  platform::TempDir dir;
  const std::string path = dir / "hist";
  std::ofstream(path) << "one\ntwo\n";
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
    HistoryFile history(path, 10);
    auto loaded = history.load();
    const bool ok = loaded.ok() && loaded.value() == std::vector<std::string>{"one", "two"} &&
                    !history.writable().ok() &&
                    history.writable().error() == "open " + path + ": Permission denied" &&
                    history.append("three").ok();
    ::_exit(ok ? 0 : 1);
  }
  int status;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(contents(path), "one\ntwo\n");
}

TEST(HistorySearch, FindsEntriesRegardlessOfLetterCase) {
  const std::vector<std::string> entries = {"Add 1 2", "ls | Sort size", "ÄRGER über ADD",
                                            "add 3 4"};
  struct Case {
    std::string query;
    long start;
    int step;
    std::optional<size_t> index;
    size_t offset;
  };
  const Case cases[] = {
      {"ADD", 3, -1, 3, 0},    // newest first going back
      {"ADD", 2, -1, 2, 13},   // the next older one, past wider characters
      {"ärger", 3, -1, 2, 0},  // non-ASCII case folding
      {"SORT", 0, 1, 1, 5},    // forward from the oldest
      {"add 1", 3, -1, 0, 0},
      {"nothing", 3, -1, std::nullopt, 0},
      {"add", 4, -1, std::nullopt, 0},  // start outside the entries finds nothing
  };
  for (const Case& c : cases) {
    const auto match = findIgnoringCase(entries, c.query, c.start, c.step);
    ASSERT_EQ(match.has_value(), c.index.has_value()) << c.query;
    if (!match) continue;
    EXPECT_EQ(match->index, *c.index) << c.query;
    EXPECT_EQ(match->offset, c.offset) << c.query;
  }
}

}  // namespace
}  // namespace mora
