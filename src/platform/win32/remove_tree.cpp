#include "platform/remove_tree.h"

#include <windows.h>

#include <vector>

#include "platform/path.h"
#include "platform/win32/entry_info.h"
#include "platform/win32/entry_removal.h"
#include "platform/win32/long_path.h"
#include "platform/win32/rules/mode_word.h"
#include "platform/win32/wide.h"

// Every entry below the top is opened through the handle of the directory holding it, so the
// removal stays inside the directories it opened however paths change meanwhile, and the
// handles stay open down to the deepest level: Windows has no ".." to reopen a directory
// through and no small limit on open handles, so kRemoveTreeOpenDirectories does not apply.
namespace mora::platform {

#ifdef MORA_TEST_HOOKS
std::function<void(const std::string&)> beforeOpeningDirectory;
#endif

namespace {

using win32::UniqueHandle;

struct Pending {
  std::wstring name;
  DWORD listedAttributes = 0;  // as the directory's listing showed the entry
};

// One directory on the way down from the top of the tree.
struct Level {
  UniqueHandle handle;           // open for listing and for its own removal
  std::vector<Pending> pending;  // entries still to remove, the next one last
  std::size_t pathLength = 0;    // its path is this much of the deepest level's
};

// A directory whose entries are its own to remove: not a symbolic link or junction, which
// name another place and are removed as themselves. Wine reports a Unix link to a directory as
// a reparse point in listings but opens its target, so the listing is asked as well.
bool holdsItsEntries(const win32::EntryKind& kind, DWORD listedAttributes) {
  if (!(kind.attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  const bool reparse = kind.attributes & FILE_ATTRIBUTE_REPARSE_POINT;
  if (reparse) return !(kind.reparseTag & win32::kReparseTagNameSurrogate);
  return !(listedAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The names in the open directory other than "." and "..", with their attributes.
DWORD entriesOf(HANDLE dir, std::vector<Pending>& entries) {
  alignas(FILE_FULL_DIR_INFO) char buffer[64 * 1024];
  for (auto kind = FileFullDirectoryRestartInfo;; kind = FileFullDirectoryInfo) {
    if (!::GetFileInformationByHandleEx(dir, kind, buffer, sizeof buffer)) {
      const DWORD err = ::GetLastError();
      return err == ERROR_NO_MORE_FILES ? 0 : err;
    }
    for (size_t at = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer + at);
      const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..")
        entries.push_back(Pending{std::wstring(name), entry->FileAttributes});
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
}

// Walks the tree depth first without recursion. `path_` names the deepest level in messages;
// it grows and shrinks one name at a time, so a deep walk never copies long paths.
class TreeRemoval {
 public:
  Result<void> run(const std::string& path);

 private:
  Result<void> removeEntry(HANDLE parent, const std::wstring& name, DWORD listedAttributes);
  Result<void> descend(UniqueHandle dir);
  Result<void> removeEmptiedDirectory();

  std::vector<Level> levels_;
  std::string path_;
};

// Removes the entry `name` of `parent` (the whole path when `parent` is null) when it is no
// directory; a directory becomes the deepest level instead, to be emptied first. `path_` names
// the entry meanwhile.
Result<void> TreeRemoval::removeEntry(HANDLE parent, const std::wstring& name,
                                      DWORD listedAttributes) {
#ifdef MORA_TEST_HOOKS
  if (beforeOpeningDirectory && (listedAttributes & FILE_ATTRIBUTE_DIRECTORY))
    beforeOpeningDirectory(path_);
#endif
  UniqueHandle entry;
  if (DWORD err = win32::openForRemoval(parent, name, entry))
    return win32::isMissing(err) ? Result<void>() : systemError("open", path_, err);
  win32::EntryKind kind;
  if (DWORD err = win32::kindOf(entry.get(), kind)) return systemError("stat", path_, err);
  if (holdsItsEntries(kind, listedAttributes)) return descend(std::move(entry));
  if (DWORD err = win32::removeOpened(entry.get())) return systemError("remove", path_, err);
  if (DWORD err = entry.reset()) return systemError("remove", path_, err);
  return {};
}

Result<void> TreeRemoval::descend(UniqueHandle dir) {
  std::vector<Pending> entries;
  if (DWORD err = entriesOf(dir.get(), entries)) return systemError("readdir", path_, err);
  std::vector<Pending> pending(std::make_move_iterator(entries.rbegin()),
                               std::make_move_iterator(entries.rend()));
  levels_.push_back(Level{std::move(dir), std::move(pending), path_.size()});
  return {};
}

// Removes the deepest level, whose entries are all gone, through its own handle.
Result<void> TreeRemoval::removeEmptiedDirectory() {
  Level& level = levels_.back();
  path_.resize(level.pathLength);
  if (DWORD err = win32::removeOpened(level.handle.get())) return systemError("remove", path_, err);
  if (DWORD err = level.handle.reset()) return systemError("remove", path_, err);
  levels_.pop_back();
  return {};
}

Result<void> TreeRemoval::run(const std::string& path) {
  path_ = path;
  const std::wstring top = win32::systemPath(path);
  const DWORD attributes = ::GetFileAttributesW(top.c_str());
  if (auto status =
          removeEntry(nullptr, top, attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes);
      !status)
    return status;
  while (!levels_.empty()) {
    Level& level = levels_.back();
    if (level.pending.empty()) {
      if (auto status = removeEmptiedDirectory(); !status) return status;
      continue;
    }
    const Pending next = std::move(level.pending.back());
    level.pending.pop_back();
    path_.resize(level.pathLength);
    appendChildPath(path_, win32::fromWide(next.name));
    if (auto status = removeEntry(level.handle.get(), next.name, next.listedAttributes); !status)
      return status;
  }
  return {};
}

}  // namespace

Result<void> removeTree(const std::string& path) { return TreeRemoval().run(path); }

}  // namespace mora::platform
