// Tree removal with a directory swapped for a link at the worst moment: after the removal saw
// a directory and before it opened it. The link is removed; what it points to is untouched.
#include "platform/remove_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/fs.h"
#include "platform_temp_dir.h"

namespace mora::platform {
namespace {

// Installs the hook for one test and takes it away again.
class HookScope {
 public:
  explicit HookScope(std::function<void(const std::string&)> hook) {
    beforeOpeningDirectory = std::move(hook);
  }
  ~HookScope() { beforeOpeningDirectory = nullptr; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
};

TEST(PlatformRemoveTree, DirectorySwappedForLinkIsRemovedAsTheLink) {
  TempDir dir;
  ASSERT_FALSE(makeDirectories(dir / "outside", 0755));
  ASSERT_FALSE(writeFile(dir / "outside/keep", "precious", 0644, false));
  for (const std::string inner : {"tree", "tree/sub"}) {
    SCOPED_TRACE(inner);
    ASSERT_FALSE(makeDirectories(dir / "tree/sub", 0755));
    ASSERT_FALSE(writeFile(dir / "tree/sub/f", "", 0644, false));
    const std::string swapped = dir / inner;
    int swaps = 0;
    HookScope hook([&](const std::string& path) {
      if (path != swapped) return;
      ++swaps;
      ASSERT_EQ(std::rename(swapped.c_str(), (dir / "moved").c_str()), 0);
      ASSERT_EQ(::symlink((dir / "outside").c_str(), swapped.c_str()), 0);
    });
    EXPECT_FALSE(removeTree(dir / "tree"));
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(readFile(dir / "outside/keep").value(), "precious");
    auto gone = existingFileInfo(swapped);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone.value().has_value());
    EXPECT_FALSE(removePath(dir / "moved", true));
    EXPECT_FALSE(removePath(dir / "tree", true));
  }
}

}  // namespace
}  // namespace mora::platform
