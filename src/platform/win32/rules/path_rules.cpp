#include "platform/win32/rules/path_rules.h"

namespace mora::platform::win32 {

namespace {

enum class VolumeKind { None, Drive, Share, Device, Verbatim };

// Where a path's volume ends in its text, and how cleaned paths write it.
struct Volume {
  VolumeKind kind = VolumeKind::None;
  size_t end = 0;       // the volume is path[0, end)
  std::string written;  // with '\' separators, repeats between server and share collapsed
};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// In a verbatim path only '\' separates.
bool isSeparator(char c, VolumeKind kind) {
  return kind == VolumeKind::Verbatim ? c == '\\' : isSeparator(c);
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isDriveElement(std::string_view elem) {
  return elem.size() >= 2 && isAsciiLetter(elem[0]) && elem[1] == ':';
}

bool isBareDrive(std::string_view path) { return path.size() == 2 && isDriveElement(path); }

size_t elementEnd(std::string_view path, size_t from, VolumeKind kind) {
  while (from < path.size() && !isSeparator(path[from], kind)) ++from;
  return from;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Extends `vol`, which ends just after a server's leading separators at `at`, by the server
// and, after one or more separators, the share.
void addServerAndShare(std::string_view path, size_t at, Volume& vol) {
  size_t serverEnd = elementEnd(path, at, vol.kind);
  vol.written.append(path.substr(at, serverEnd - at));
  vol.end = serverEnd;
  size_t shareStart = serverEnd;
  while (shareStart < path.size() && isSeparator(path[shareStart], vol.kind)) ++shareStart;
  if (shareStart == serverEnd || shareStart == path.size()) return;
  size_t shareEnd = elementEnd(path, shareStart, vol.kind);
  vol.written += '\\';
  vol.written.append(path.substr(shareStart, shareEnd - shareStart));
  vol.end = shareEnd;
}

// "\\.\NAME" or "\\?\NAME" (the prefix already in `vol`), with "UNC\server\share" after it.
void addDeviceName(std::string_view path, Volume& vol) {
  size_t nameEnd = elementEnd(path, 4, vol.kind);
  std::string_view name = path.substr(4, nameEnd - 4);
  vol.written.append(name);
  vol.end = nameEnd;
  if (equalsIgnoringAsciiCase(name, "UNC") && nameEnd < path.size()) {
    vol.written += '\\';
    addServerAndShare(path, nameEnd + 1, vol);
  }
}

Volume volumeOf(std::string_view path) {
  Volume vol;
  if (path.substr(0, 4) == "\\\\?\\" || path.substr(0, 4) == "\\??\\") {
    vol.kind = VolumeKind::Verbatim;
    vol.written = std::string(path.substr(0, 4));
    addDeviceName(path, vol);
  } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    if (path.size() >= 4 && (path[2] == '.' || path[2] == '?') && isSeparator(path[3])) {
      vol.kind = VolumeKind::Device;
      vol.written = std::string("\\\\") + path[2] + '\\';
      addDeviceName(path, vol);
    } else if (path.size() >= 3 && !isSeparator(path[2])) {
      vol.kind = VolumeKind::Share;
      vol.written = "\\\\";
      addServerAndShare(path, 2, vol);
    }
  } else if (path.size() >= 2 && isDriveElement(path)) {
    vol.kind = VolumeKind::Drive;
    vol.end = 2;
    vol.written = std::string(path.substr(0, 2));
  }
  return vol;
}

// The elements of `rest` after "." and ".." are applied ("." and ".." stay names in a
// verbatim path).
std::vector<std::string_view> cleanElements(std::string_view rest, VolumeKind kind, bool rooted) {
  std::vector<std::string_view> elems;
  size_t i = 0;
  while (i < rest.size()) {
    size_t end = elementEnd(rest, i, kind);
    std::string_view elem = rest.substr(i, end - i);
    i = end + 1;
    if (elem.empty()) continue;
    if (kind != VolumeKind::Verbatim) {
      if (elem == ".") continue;
      if (elem == "..") {
        if (!elems.empty() && elems.back() != "..") {
          elems.pop_back();
          continue;
        }
        if (rooted) continue;
      }
    }
    elems.push_back(elem);
  }
  return elems;
}

// What keeps a cleaned path's volume what it was: a relative path must not begin with a
// drive, nor a rooted one with the prefix the system passes through untouched.
std::string volumeGuard(const Volume& vol, bool rooted,
                        const std::vector<std::string_view>& elems) {
  if (vol.kind != VolumeKind::None || elems.empty()) return "";
  if (!rooted && isDriveElement(elems.front())) return ".\\";
  if (rooted && elems.front() == "??" && elems.size() > 1) return "\\.";
  return "";
}

}  // namespace

std::string cleanPath(std::string_view path) {
  Volume vol = volumeOf(path);
  std::string_view rest = path.substr(vol.end);
  bool rooted = !rest.empty() && isSeparator(rest[0], vol.kind);
  auto elems = cleanElements(rest, vol.kind, rooted);
  std::string out = volumeGuard(vol, rooted, elems) + vol.written;
  if (rooted) out += '\\';
  for (size_t i = 0; i < elems.size(); ++i) {
    if (i > 0) out += '\\';
    out.append(elems[i]);
  }
  return out.empty() ? "." : out;
}

std::string joinPath(const std::vector<std::string>& elements) {
  std::string joined;
  for (const auto& elem : elements) {
    if (elem.empty()) continue;
    if (joined.empty()) {
      joined = cleanPath(elem);
      continue;
    }
    std::string_view next = elem;
    while (!next.empty() && isSeparator(next[0])) next.remove_prefix(1);
    if (next.empty()) continue;
    if (!isSeparator(joined.back()) && !isBareDrive(joined)) joined += '\\';
    joined.append(next);
  }
  return joined.empty() ? joined : cleanPath(joined);
}

PathParts splitPath(std::string_view path) {
  Volume vol = volumeOf(path);
  size_t at = path.size();
  while (at > vol.end && !isSeparator(path[at - 1], vol.kind)) --at;
  return {std::string(path.substr(0, at)), std::string(path.substr(at))};
}

std::string childPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  appendChildPath(path, name);
  return path;
}

void appendChildPath(std::string& path, std::string_view name) {
  if (!path.empty() && !isSeparator(path.back()) && !isBareDrive(path)) path += '\\';
  path.append(name);
}

std::string baseName(std::string_view path) {
  Volume vol = volumeOf(path);
  std::string_view rest = path.substr(vol.end);
  bool rooted = !rest.empty();  // a non-empty rest after a volume begins with a separator
  if (vol.kind == VolumeKind::None || vol.kind == VolumeKind::Drive)
    rooted = !rest.empty() && isSeparator(rest[0], vol.kind);
  while (!rest.empty() && isSeparator(rest.back(), vol.kind)) rest.remove_suffix(1);
  if (rest.empty()) {
    bool isRoot = rooted || vol.kind == VolumeKind::Share || vol.kind == VolumeKind::Device ||
                  vol.kind == VolumeKind::Verbatim;
    return isRoot ? "\\" : ".";
  }
  size_t at = rest.size();
  while (at > 0 && !isSeparator(rest[at - 1], vol.kind)) --at;
  return std::string(rest.substr(at));
}

std::string absolutePathIn(std::string_view cwd, std::string_view path) {
  Volume vol = volumeOf(path);
  std::string_view rest = path.substr(vol.end);
  bool rooted = !rest.empty() && isSeparator(rest[0], vol.kind);
  switch (vol.kind) {
    case VolumeKind::Share:
    case VolumeKind::Device:
    case VolumeKind::Verbatim: return cleanPath(path);
    case VolumeKind::Drive: {
      if (rooted) return cleanPath(path);
      if (isDriveElement(cwd) && equalsIgnoringAsciiCase(cwd.substr(0, 1), path.substr(0, 1)))
        return joinPath({std::string(cwd), std::string(rest)});
      return cleanPath(vol.written + '\\' + std::string(rest));
    }
    case VolumeKind::None: break;
  }
  if (rooted) return cleanPath(volumeOf(cwd).written + std::string(path));
  return joinPath({std::string(cwd), std::string(path)});
}

}  // namespace mora::platform::win32
