#include "platform/win32/entry_info.h"

#include "platform/win32/file_io.h"
#include "platform/win32/long_path.h"
#include "platform/win32/rules/mode_word.h"
#include "platform/win32/wide.h"

namespace mora::platform::win32 {

namespace {

// FILETIME counts 100-nanosecond ticks since 1601-01-01 UTC.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksBefore1970 = 116'444'736'000'000'000;

int64_t unixTicks(const FILETIME& time) {
  const uint64_t ticks = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<int64_t>(ticks) - kTicksBefore1970;
}

uint64_t joined(DWORD high, DWORD low) { return (uint64_t{high} << 32) | low; }

FileInfo describe(std::string name, DWORD attributes, DWORD reparseTag, FileType type,
                  const FILETIME& modified, uint64_t size) {
  FileInfo info;
  info.name = std::move(name);
  info.mode = modeWord(attributes, reparseTag, type);
  info.isDir = (info.mode & kModeDir) != 0;
  // What a directory's size field holds varies between file systems; the shell shows 0.
  info.size = info.isDir ? 0 : static_cast<int64_t>(size);
  info.mtime = unixSeconds(modified);
  return info;
}

}  // namespace

int64_t unixSeconds(const FILETIME& time) {
  const int64_t ticks = unixTicks(time);
  const int64_t seconds = ticks / kTicksPerSecond;
  return ticks % kTicksPerSecond < 0 ? seconds - 1 : seconds;
}

int64_t unixNanoseconds(const FILETIME& time) { return unixTicks(time) * 100; }

bool isMissing(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

UniqueHandle openForAttributes(std::string_view path, bool followLinks) {
  // Backup semantics let a directory be opened like a file.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (!followLinks) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  return UniqueHandle(::CreateFileW(systemPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                    nullptr, OPEN_EXISTING, flags, nullptr));
}

Result<FileInfo> describeOpened(HANDLE handle, std::string name, std::string_view op,
                                std::string_view path) {
  // Devices and pipes have no attributes or times; what they are is their whole description.
  const DWORD type = fileTypeOf(handle);
  if (type != FILE_TYPE_DISK) return describe(std::move(name), 0, 0, FileType(type), {}, 0);
  BY_HANDLE_FILE_INFORMATION st;
  if (!::GetFileInformationByHandle(handle, &st)) return systemError(op, path, ::GetLastError());
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if ((st.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
    return systemError(op, path, ::GetLastError());
  return describe(std::move(name), st.dwFileAttributes, tag.ReparseTag, FileType::Disk,
                  st.ftLastWriteTime, joined(st.nFileSizeHigh, st.nFileSizeLow));
}

FileInfo describeFound(const WIN32_FIND_DATAW& found) {
  // A listing reports the reparse tag in dwReserved0.
  return describe(fromWide(found.cFileName), found.dwFileAttributes, found.dwReserved0,
                  FileType::Disk, found.ftLastWriteTime,
                  joined(found.nFileSizeHigh, found.nFileSizeLow));
}

Result<FileIdentity> identityOf(HANDLE handle, std::string_view op, std::string_view path) {
  BY_HANDLE_FILE_INFORMATION st;
  if (!::GetFileInformationByHandle(handle, &st)) return systemError(op, path, ::GetLastError());
  return FileIdentity{st.dwVolumeSerialNumber, joined(st.nFileIndexHigh, st.nFileIndexLow)};
}

}  // namespace mora::platform::win32
