#include "platform/win32/rules/program_search_rules.h"

namespace mora::platform::win32 {

namespace {

constexpr std::string_view kDefaultExtensions = ".COM;.EXE;.BAT;.CMD";

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (end.size() > text.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(end[i])) return false;
  }
  return true;
}

// Entries split at ';' outside quotes; the quotes themselves are no part of an entry.
std::vector<std::string> nonEmptyEntries(std::string_view list) {
  std::vector<std::string> entries;
  std::string entry;
  bool quoted = false;
  for (char c : list) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      if (!entry.empty()) entries.push_back(std::move(entry));
      entry.clear();
    } else {
      entry += c;
    }
  }
  if (!entry.empty()) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace

bool hasDirectoryPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

std::vector<std::string> searchDirectories(std::string_view path) {
  return nonEmptyEntries(path);
}

std::vector<std::string> executableExtensions(std::optional<std::string_view> pathext) {
  std::vector<std::string> extensions = nonEmptyEntries(pathext.value_or(""));
  return extensions.empty() ? nonEmptyEntries(kDefaultExtensions) : extensions;
}

std::vector<std::string> candidateNames(const std::string& name,
                                        const std::vector<std::string>& extensions) {
  std::vector<std::string> names;
  for (const auto& extension : extensions) {
    if (endsWithIgnoringCase(name, extension)) {
      names.push_back(name);
      break;
    }
  }
  for (const auto& extension : extensions) names.push_back(name + extension);
  return names;
}

bool isBatchFile(std::string_view path) {
  return endsWithIgnoringCase(path, ".bat") || endsWithIgnoringCase(path, ".cmd");
}

}  // namespace mora::platform::win32
