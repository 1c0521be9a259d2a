#include "platform/win32/rules/program_search_rules.h"

namespace mora::platform::win32 {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (end.size() > text.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(end[i])) return false;
  }
  return true;
}

bool hasDirectoryPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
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
