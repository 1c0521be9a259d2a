#include "platform/path.h"

#include "platform/env.h"

namespace mora::platform {

namespace {

// Drops the last element of a cleaned path under construction, keeping a leading "/".
void popElement(std::string& out, size_t floor) {
  size_t cut = out.rfind('/');
  out.resize(cut == std::string::npos || cut < floor ? floor : cut);
}

bool lastElementIsDotDot(const std::string& out, size_t floor) {
  size_t start = out.rfind('/');
  start = start == std::string::npos ? 0 : start + 1;
  return start >= floor && std::string_view(out).substr(start) == "..";
}

}  // namespace

std::string cleanPath(std::string_view path) {
  bool rooted = !path.empty() && path[0] == '/';
  std::string out = rooted ? "/" : "";
  size_t floor = out.size();  // ".." never climbs above the root
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view elem = path.substr(i, end - i);
    i = end + 1;
    if (elem.empty() || elem == ".") continue;
    if (elem == "..") {
      if (rooted && out.size() == floor) continue;
      if (out.size() > floor && !lastElementIsDotDot(out, floor)) {
        popElement(out, floor);
        continue;
      }
    }
    if (out.size() > floor) out += '/';
    out += elem;
  }
  return out.empty() ? "." : out;
}

std::string joinPath(const std::vector<std::string>& elements) {
  std::string joined;
  for (const auto& elem : elements) {
    if (elem.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += elem;
  }
  return joined.empty() ? joined : cleanPath(joined);
}

PathParts splitPath(std::string_view path) {
  size_t cut = path.rfind('/');
  size_t at = cut == std::string_view::npos ? 0 : cut + 1;
  return {std::string(path.substr(0, at)), std::string(path.substr(at))};
}

std::string childPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  appendChildPath(path, name);
  return path;
}

void appendChildPath(std::string& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

std::string baseName(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  return splitPath(path).file;
}

bool containsSeparator(std::string_view path) { return path.find('/') != std::string_view::npos; }

Result<std::string> absolutePath(std::string_view path) {
  if (!path.empty() && path[0] == '/') return cleanPath(path);
  auto cwd = currentDirectory();
  if (!cwd) return HostError{cwd.error()};
  return joinPath({cwd.value(), std::string(path)});
}

}  // namespace mora::platform
