#include "platform/history_file.h"

#include "platform/locked_file.h"

namespace mora::platform {
namespace {

constexpr unsigned kPrivateMode = 0600;

std::vector<std::string> splitEntries(std::string_view text) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) entries.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

Result<std::vector<std::string>> readEntries(int fd, const std::string& path) {
  auto text = platform::readFromStart(fd, path);
  if (!text) return HostError{text.error()};
  return splitEntries(text.value());
}

std::string joinEntries(const std::vector<std::string>& entries, size_t from) {
  std::string text;
  for (size_t i = from; i < entries.size(); ++i) text.append(entries[i]).push_back('\n');
  return text;
}

}  // namespace

Result<std::vector<std::string>> HistoryFile::load() {
  auto file = platform::openLocked(path_, kPrivateMode);
  if (!file) return HostError{file.error()};
  writable_ = file.value().writable;
  auto entries = readEntries(file.value().fd.get(), path_);
  if (!entries) return entries;
  std::vector<std::string>& all = entries.value();
  knownEntries_ = all.size();
  if (all.size() >= 2 * limit_ && writable_) {
    const std::string kept = joinEntries(all, all.size() - limit_);
    if (auto status = platform::replaceFile(path_, kept); !status) return HostError{status.error()};
    knownEntries_ = limit_;
  }
  if (all.size() > limit_) all.erase(all.begin(), all.end() - static_cast<long>(limit_));
  return entries;
}

Result<void> HistoryFile::append(std::string_view entry) {
  if (!writable_) return {};
  auto file = platform::openLocked(path_, kPrivateMode);
  if (!file) return HostError{file.error()};
  if (!file.value().writable) return file.value().writable;
  const int fd = file.value().fd.get();
  std::string line(entry);
  line.push_back('\n');
  if (auto w = platform::writeAll(fd, line); !w) {
    return platform::systemError("write", path_, w.error().code);
  }
  if (++knownEntries_ < 2 * limit_) return {};
  return trimLocked(fd);
}

// Other shells append too, so the count kept here is only a hint: the file itself decides.
Result<void> HistoryFile::trimLocked(int fd) {
  auto entries = readEntries(fd, path_);
  if (!entries) return HostError{entries.error()};
  const std::vector<std::string>& all = entries.value();
  knownEntries_ = all.size();
  if (all.size() < 2 * limit_) return {};
  const std::string kept = joinEntries(all, all.size() - limit_);
  if (auto status = platform::replaceFile(path_, kept); !status) return status;
  knownEntries_ = limit_;
  return {};
}

}  // namespace mora::platform
