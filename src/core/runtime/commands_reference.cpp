#include "core/runtime/commands_reference.h"

#include <vector>

namespace mora {
namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kEntryHeading = "### ";
constexpr size_t kHelpWidth = 78;
constexpr std::string_view kIndent = "  ";

// The document cut into lines, without their line breaks.
std::vector<std::string_view> referenceLines() {
  std::vector<std::string_view> lines;
  std::string_view text = commandsReferenceText();
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// What an opening fence line becomes: the kind of block it opens.
std::string_view fenceTitle(std::string_view fence) {
  return fence == "```output" ? "Output:" : "Example:";
}

void dropTrailingBlankLines(std::string& out) {
  while (out.ends_with("\n\n")) out.pop_back();
}

// The entry's lines up to the next heading, fences turned into titles and the blocks indented.
std::string formatEntry(const std::vector<std::string_view>& lines, size_t heading) {
  std::string out(lines[heading].substr(kEntryHeading.size()));
  out += '\n';
  bool inFence = false;
  for (size_t i = heading + 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.starts_with(kFence)) {
      if (!inFence) (out += fenceTitle(line)) += '\n';
      inFence = !inFence;
      continue;
    }
    if (!inFence && line.starts_with("#")) break;
    if (inFence) out += kIndent;
    (out += line) += '\n';
  }
  dropTrailingBlankLines(out);
  return out;
}

// A row of the families table, "| [Name](#anchor) | `A` `B` |": the name, then the commands
// wrapped under it.
std::string formatFamilyRow(std::string_view row) {
  const size_t open = row.find('['), close = row.find("](");
  const size_t cellEnd = row.find('|', close);
  if (open == std::string_view::npos || close == std::string_view::npos ||
      cellEnd == std::string_view::npos) {
    return {};
  }
  std::string out(row.substr(open + 1, close - open - 1));
  out += '\n';
  std::string line(kIndent);
  for (std::string_view name : backtickedNames(row.substr(cellEnd))) {
    if (line.size() > kIndent.size() && line.size() + 1 + name.size() > kHelpWidth) {
      (out += line) += '\n';
      line = kIndent;
    }
    if (line.size() > kIndent.size()) line += ' ';
    line += name;
  }
  return (out += line) += '\n';
}

}  // namespace

std::vector<std::string_view> backtickedNames(std::string_view line) {
  std::vector<std::string_view> names;
  for (size_t open = line.find('`'); open != std::string_view::npos;) {
    const size_t close = line.find('`', open + 1);
    if (close == std::string_view::npos) break;
    names.push_back(line.substr(open + 1, close - open - 1));
    open = line.find('`', close + 1);
  }
  return names;
}

std::optional<std::string> commandHelp(std::string_view fullName) {
  const std::vector<std::string_view> lines = referenceLines();
  bool inFence = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(kFence)) inFence = !inFence;
    if (inFence || !lines[i].starts_with(kEntryHeading)) continue;
    if (lines[i].substr(kEntryHeading.size()) == fullName) return formatEntry(lines, i);
  }
  return std::nullopt;
}

std::string commandFamiliesHelp() {
  std::string out;
  bool inFamilies = false;
  for (std::string_view line : referenceLines()) {
    if (line.starts_with("## ")) {
      if (inFamilies) break;
      inFamilies = line == "## Families";
      continue;
    }
    if (inFamilies && line.starts_with("| [")) out += formatFamilyRow(line);
  }
  return out;
}

}  // namespace mora
