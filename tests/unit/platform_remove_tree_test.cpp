// Tree removal under attack and at depth: a directory swapped for a link at the worst moment
// (after the removal saw a directory and before it opened it) is removed as the link; a tree
// deeper than the open-file limit is removed whole; an ancestor moved away while the removal
// is deep below it stops the removal before anything outside the tree is reached.
#include "platform/remove_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/fs.h"
#include "platform_temp_dir.h"
#include "remove_tree_hook.h"

namespace mora::platform {
namespace {

TEST(PlatformRemoveTree, DirectorySwappedForLinkIsRemovedAsTheLink) {
  TempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "outside", 0755).ok());
  ASSERT_TRUE(writeFile(dir / "outside/keep", "precious", 0644, false).ok());
  for (const std::string inner : {"tree", "tree/sub"}) {
    SCOPED_TRACE(inner);
    ASSERT_TRUE(makeDirectories(dir / "tree/sub", 0755).ok());
    ASSERT_TRUE(writeFile(dir / "tree/sub/f", "", 0644, false).ok());
    const std::string swapped = dir / inner;
    int swaps = 0;
    HookScope hook([&](const std::string& path) {
      if (path != swapped) return;
      ++swaps;
      ASSERT_EQ(std::rename(swapped.c_str(), (dir / "moved").c_str()), 0);
      ASSERT_EQ(::symlink((dir / "outside").c_str(), swapped.c_str()), 0);
    });
    EXPECT_TRUE(removeTree(dir / "tree").ok());
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(readFile(dir / "outside/keep").value(), "precious");
    auto gone = existingFileInfo(swapped);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone.value().has_value());
    EXPECT_TRUE(removePath(dir / "moved", true).ok());
    EXPECT_TRUE(removePath(dir / "tree", true).ok());
  }
}

// Far deeper than the directories a removal keeps open, and than the open-file limit that
// DeepTreeIsRemovedWhole sets.
constexpr int kDeepTree = 12 * kRemoveTreeOpenDirectories;

// Makes `depth` directories named "d", each inside the one before, below `top`.
void makeChain(const std::string& top, int depth) {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < depth; ++level) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::close(fd), 0);
    ASSERT_GE(child, 0);
    fd = child;
  }
  ASSERT_EQ(::close(fd), 0);
}

// Lowers the soft open-file limit for one test and puts it back.
class OpenFileLimitScope {
 public:
  explicit OpenFileLimitScope(rlim_t limit) {
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &saved_), 0);
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min(limit, saved_.rlim_max);
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~OpenFileLimitScope() { EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &saved_), 0); }
  OpenFileLimitScope(const OpenFileLimitScope&) = delete;
  OpenFileLimitScope& operator=(const OpenFileLimitScope&) = delete;

 private:
  rlimit saved_{};
};

TEST(PlatformRemoveTree, DeepTreeIsRemovedWhole) {
  TempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "tree", 0755).ok());
  makeChain(dir / "tree", kDeepTree);
  ASSERT_TRUE(writeFile(dir / "tree/d/d/f", "", 0644, false).ok());
  {
    OpenFileLimitScope limit(4 * kRemoveTreeOpenDirectories);
    EXPECT_TRUE(removeTree(dir / "tree").ok());
  }
  auto gone = existingFileInfo(dir / "tree");
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone.value().has_value());
}

// Deep below, the top of the tree is moved aside and an empty directory of the same name put
// beside it. Coming back up, the parent reached through ".." is no longer the tree's, so the
// removal stops there instead of removing the stranger that now holds the name.
TEST(PlatformRemoveTree, AncestorMovedAwayIsDetected) {
  TempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "tree", 0755).ok());
  makeChain(dir / "tree", kDeepTree);
  int opened = 0;
  HookScope hook([&](const std::string&) {
    if (++opened != kDeepTree) return;
    ASSERT_EQ(std::rename((dir / "tree/d").c_str(), (dir / "moved").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "d").c_str(), 0755), 0);
  });
  auto err = removeTree(dir / "tree");
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error(), "remove " + (dir / "tree") + ": directory changed during removal");
  for (const std::string kept : {"tree", "d", "moved"}) {
    auto info = existingFileInfo(dir / kept);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info.value().has_value()) << kept;
  }
}

}  // namespace
}  // namespace mora::platform
