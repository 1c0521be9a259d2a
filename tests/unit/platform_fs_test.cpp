#include "platform/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/copy_tree.h"
#include "platform/fd_io.h"
#include "platform_temp_dir.h"

namespace mora::platform {
namespace {

// Sets the umask for one test and puts the old one back.
class UmaskScope {
 public:
  // umask returns the mask it replaces, so one call both sets the new one and yields the one to
  // restore. The mask belongs to the whole process; left in place it would change the permissions
  // of files made by later tests.
  explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskScope() { ::umask(old_); }

 private:
  mode_t old_;
};

std::string allByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

void write(const std::string& path, const std::string& text, unsigned perm = 0644) {
  ASSERT_TRUE(writeFile(path, text, perm, false).ok());
}

std::string read(const std::string& path) {
  auto bytes = readFile(path);
  EXPECT_TRUE(bytes) << bytes.error();
  return bytes ? bytes.value() : "";
}

// By default a symbolic link itself is described, not its target. A failure is recorded and yields
// 0, so the caller's comparison still runs.
uint32_t modeOf(const std::string& path, bool follow = false) {
  auto info = fileInfo(path, follow);
  EXPECT_TRUE(info) << info.error();
  return info ? info.value().mode : 0;
}

TEST(PlatformFs, FileRoundTripKeepsEveryByteAndAppends) {
  TempDir dir;
  std::string path = dir / "bytes";
  write(path, allByteValues());
  EXPECT_EQ(read(path), allByteValues());

  ASSERT_TRUE(writeFile(path, "tail", 0644, true).ok());
  EXPECT_EQ(read(path), allByteValues() + "tail");

  write(path, "short");  // truncates
  EXPECT_EQ(read(path), "short");

  std::string appended = dir / "new";
  ASSERT_TRUE(writeFile(appended, "x", 0644, true).ok());  // append creates
  EXPECT_EQ(read(appended), "x");
}

TEST(PlatformFs, FileErrorsNameOperationAndPath) {
  TempDir dir;
  std::string missing = dir / "nosuch.txt";
  auto bytes = readFile(missing);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "open " + missing + ": No such file or directory");

  std::string inMissingDir = dir / "nodir/file";
  auto err = writeFile(inMissingDir, "x", 0644, false);
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error(), "open " + inMissingDir + ": No such file or directory");

  // A full disk must surface, never be dropped.
  err = writeFile("/dev/full", "x", 0644, false);
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error(), "write /dev/full: No space left on device");

  auto info = fileInfo(missing, true);
  ASSERT_FALSE(info);
  EXPECT_EQ(info.error(), "stat " + missing + ": No such file or directory");
}

TEST(PlatformFs, PermissionsFollowUmaskAndShowInModeWord) {
  UmaskScope mask(022);
  TempDir dir;
  write(dir / "default", "", 0644);
  write(dir / "wide", "", 0666);
  ASSERT_TRUE(makeDirectory(dir / "sub", 0755).ok());

  EXPECT_EQ(modeOf(dir / "default"), 0644u);
  EXPECT_EQ(modeOf(dir / "wide"), 0644u);
  EXPECT_EQ(modeOf(dir / "sub"), 0x80000000u | 0755u);

  auto info = fileInfo(dir / "sub", true);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info.value().isDir);
  EXPECT_EQ(info.value().name, "sub");
}

// The low nine bits pass through as they are, while the file type and the setuid, setgid and
// sticky bits turn into flags of their own. A character device carries two flags, a block device
// one, and a mode without type bits counts as irregular.
TEST(PlatformFs, ModeWordMapsEveryFileType) {
  struct Case {
    unsigned posix;
    uint32_t word;
  } cases[] = {
      {S_IFREG | 0644, 0644},
      {S_IFDIR | 0755, kModeDir | 0755},
      {S_IFLNK | 0777, kModeSymlink | 0777},
      {S_IFBLK | 0660, kModeDevice | 0660},
      {S_IFCHR | 0620, kModeDevice | kModeCharDevice | 0620},
      {S_IFIFO | 0600, kModeNamedPipe | 0600},
      {S_IFSOCK | 0755, kModeSocket | 0755},
      {S_IFREG | S_ISUID | S_ISGID | 0755, kModeSetuid | kModeSetgid | 0755},
      {S_IFDIR | S_ISVTX | 0777, kModeDir | kModeSticky | 0777},
      {0, kModeIrregular},
  };
  for (const auto& c : cases) EXPECT_EQ(modeWord(c.posix), c.word) << std::oct << c.posix;
}

TEST(PlatformFs, LinksAreDescribedOrFollowedOnRequest) {
  TempDir dir;
  write(dir / "target", "12345");
  ASSERT_EQ(::symlink("target", (dir / "link").c_str()), 0);

  auto asLink = fileInfo(dir / "link", false);
  ASSERT_TRUE(asLink);
  EXPECT_TRUE(asLink.value().mode & kModeSymlink);
  EXPECT_EQ(asLink.value().name, "link");

  auto followed = fileInfo(dir / "link", true);
  ASSERT_TRUE(followed);
  // Five is the length of the target's text; the link itself would report 6, the length of the
  // name "target" it stores.
  EXPECT_EQ(followed.value().size, 5);
  EXPECT_FALSE(followed.value().mode & kModeSymlink);

  EXPECT_EQ(modeOf("/dev/null", true) & (kModeDevice | kModeCharDevice),
            kModeDevice | kModeCharDevice);
}

TEST(PlatformFs, ReadAllFillsReservedRoomWithoutGrowing) {
  TempDir dir;
  const std::string content(100000, 'z');
  write(dir / "big", content);
  UniqueFd fd(::open((dir / "big").c_str(), O_RDONLY));
  ASSERT_TRUE(fd.valid());
  std::string bytes = "head";
  bytes.reserve(bytes.size() + content.size() + 1);
  const size_t capacity = bytes.capacity();
  EXPECT_TRUE(readAll(fd.get(), bytes).ok());
  EXPECT_EQ(bytes, "head" + content);
  EXPECT_EQ(bytes.capacity(), capacity);
}

TEST(PlatformFs, ReadAllTakesAPipeInShortReads) {
  // A pipe hands over what was written so far: many reads of a few bytes each, each of them
  // landing after what the buffer already holds.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  UniqueFd reader(ends[0]), writer(ends[1]);
  std::string expected;
  for (int i = 0; expected.size() < 300000; ++i) expected += std::to_string(i) + ' ';
  std::thread feed([&] {
    for (size_t at = 0; at < expected.size(); at += 1000) {
      EXPECT_TRUE(writeAll(writer.get(), std::string_view(expected).substr(at, 1000)).ok());
    }
    writer.reset();
  });
  std::string bytes = "head";
  bytes.reserve(10);
  EXPECT_TRUE(readAll(reader.get(), bytes).ok());
  feed.join();
  EXPECT_EQ(bytes, "head" + expected);
}

TEST(PlatformFs, ExistingFileInfoTellsMissingFromFailing) {
  TempDir dir;
  write(dir / "file", "abc");
  ASSERT_EQ(::symlink("file", (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);

  auto followed = existingFileInfo(dir / "link");
  ASSERT_TRUE(followed);
  // There are two levels: the outer result tells whether the question could be answered, the inner
  // value whether something is there.
  ASSERT_TRUE(followed.value());
  EXPECT_EQ(followed.value()->size, 3);

  // Three ways to be missing: no such name, a link whose target does not exist, and a path that
  // goes through a plain file. None of them is an error here.
  for (const char* missing : {"absent", "dangling", "file/below"}) {
    auto info = existingFileInfo(dir / missing);
    ASSERT_TRUE(info) << missing;
    EXPECT_FALSE(info.value()) << missing;
  }

  // 5000 characters exceed what the system takes for a name, so existence cannot be decided and
  // the call must fail rather than answer missing.
  auto tooLong = existingFileInfo(dir / std::string(5000, 'x'));
  ASSERT_FALSE(tooLong);
  EXPECT_NE(tooLong.error().find(": File name too long"), std::string::npos) << tooLong.error();
}

TEST(PlatformFs, ListDirectorySortsByteOrderAndDescribesEntries) {
  TempDir dir;
  write(dir / "b", "bb");
  write(dir / "a", "a");
  ASSERT_TRUE(makeDirectory(dir / "C", 0755).ok());

  auto entries = listDirectory(dir.path());
  ASSERT_TRUE(entries) << entries.error();
  std::vector<std::string> names;
  for (const auto& e : entries.value()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"C", "a", "b"}));
  EXPECT_TRUE(entries.value()[0].isDir);
  EXPECT_EQ(entries.value()[2].size, 2);

  auto missing = listDirectory(dir / "nosuch");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "open " + (dir / "nosuch") + ": No such file or directory");
}

TEST(PlatformFs, MakeDirectoryAndRenameReportTheirPaths) {
  TempDir dir;
  ASSERT_TRUE(makeDirectory(dir / "d", 0755).ok());
  auto again = makeDirectory(dir / "d", 0755);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "mkdir " + (dir / "d") + ": File exists");
  auto orphan = makeDirectory(dir / "x/y", 0755);
  ASSERT_FALSE(orphan.ok());
  EXPECT_EQ(orphan.error(), "mkdir " + (dir / "x/y") + ": No such file or directory");

  ASSERT_TRUE(makeDirectories(dir / "p/q/r", 0755).ok());
  EXPECT_TRUE(fileInfo(dir / "p/q/r", true).value().isDir);

  write(dir / "from", "moved");
  write(dir / "to", "old");
  ASSERT_TRUE(renamePath(dir / "from", dir / "to").ok());
  EXPECT_EQ(read(dir / "to"), "moved");
  auto err = renamePath(dir / "from", dir / "to");
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error(),
            "rename " + (dir / "from") + " " + (dir / "to") + ": No such file or directory");
}

TEST(PlatformFs, RemovePathSingleAndRecursive) {
  TempDir dir;
  write(dir / "file", "");
  ASSERT_TRUE(makeDirectory(dir / "empty", 0755).ok());
  ASSERT_TRUE(makeDirectories(dir / "tree/sub", 0755).ok());
  write(dir / "tree/sub/f", "");
  ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "tree/up").c_str()), 0);

  EXPECT_TRUE(removePath(dir / "file", false).ok());
  EXPECT_TRUE(removePath(dir / "empty", false).ok());
  auto full = removePath(dir / "tree", false);
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error(), "remove " + (dir / "tree") + ": Directory not empty");
  auto missing = removePath(dir / "file", false);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "remove " + (dir / "file") + ": No such file or directory");

  EXPECT_TRUE(removePath(dir / "tree", true).ok());  // the link is removed, not followed
  EXPECT_FALSE(fileInfo(dir / "tree", false));
  EXPECT_TRUE(fileInfo(dir.path(), false));
  EXPECT_TRUE(removePath(dir / "tree", true).ok());  // missing counts as success
}

TEST(PlatformFs, CopyTreeMergesIntoExistingDirectory) {
  UmaskScope mask(022);
  TempDir dir;
  std::string src = dir / "src", dst = dir / "dst";
  ASSERT_TRUE(makeDirectories(src + "/sub", 0755).ok());
  write(src + "/a", allByteValues(), 0600);
  write(src + "/sub/b", "new b", 0755);
  ASSERT_EQ(::symlink("a", (src + "/link").c_str()), 0);
  ASSERT_EQ(::mkfifo((src + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::chmod((src + "/sub").c_str(), 0700), 0);

  ASSERT_TRUE(makeDirectories(dst + "/sub", 0755).ok());
  write(dst + "/sub/b", "old b");
  write(dst + "/keep", "kept");
  write(dst + "/link", "to be replaced");

  auto err = copyTree(src, dst);
  ASSERT_TRUE(err.ok()) << err.error();
  EXPECT_EQ(read(dst + "/a"), allByteValues());
  EXPECT_EQ(modeOf(dst + "/a"), 0600u);
  EXPECT_EQ(read(dst + "/sub/b"), "new b");
  EXPECT_EQ(modeOf(dst + "/sub/b"), 0755u);
  EXPECT_EQ(modeOf(dst + "/sub"), kModeDir | 0700u);
  EXPECT_EQ(read(dst + "/keep"), "kept");
  EXPECT_TRUE(modeOf(dst + "/link") & kModeSymlink);
  EXPECT_EQ(read(dst + "/link"), allByteValues());
  EXPECT_FALSE(fileInfo(dst + "/fifo", false));

  // A single file lands at the target, missing parents made on the way.
  ASSERT_TRUE(copyTree(src + "/sub/b", dir / "deep/er/b").ok());
  EXPECT_EQ(read(dir / "deep/er/b"), "new b");

  auto missing = copyTree(dir / "nosuch", dst);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "lstat " + (dir / "nosuch") + ": No such file or directory");

  auto ontoFile = copyTree(src, dst + "/keep");
  ASSERT_FALSE(ontoFile.ok());
  EXPECT_EQ(ontoFile.error(), "mkdir " + dst + "/keep: File exists");
}

}  // namespace
}  // namespace mora::platform
