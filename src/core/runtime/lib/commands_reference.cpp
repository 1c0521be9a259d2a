#include "core/runtime/lib/commands_reference.h"

#include <algorithm>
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

std::string joined(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view name : names) (out += out.empty() ? "" : " ") += name;
  return out;
}

// The words of the text in indented lines no wider than the help's width.
std::string wrapped(std::string_view text) {
  std::string out, line(kIndent);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (line.size() > kIndent.size() && line.size() + 1 + word.size() > kHelpWidth) {
      (out += line) += '\n';
      line = kIndent;
    }
    if (line.size() > kIndent.size()) line += ' ';
    line += word;
    at = end + 1;
  }
  return (out += line) += '\n';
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
  return out + wrapped(joined(backtickedNames(row.substr(cellEnd))));
}

// The rows of the table of commands the shell defines in its own language at start-up, which
// follows the families: "| `NAME args` (alias `x`) | what it does |".
std::vector<std::string_view> preludeRows(const std::vector<std::string_view>& lines) {
  std::vector<std::string_view> rows;
  bool inFamilies = false;
  for (std::string_view line : lines) {
    if (line.starts_with("## ")) {
      if (inFamilies) break;
      inFamilies = line == "## Families";
      continue;
    }
    if (inFamilies && line.starts_with("| `")) rows.push_back(line);
  }
  return rows;
}

// The command a prelude row describes, and its alias when it has one.
std::vector<std::string_view> preludeNames(std::string_view row) {
  const std::string_view usage = row.substr(0, row.find(" |", 2));
  std::vector<std::string_view> names = backtickedNames(usage);
  if (!names.empty()) names.front() = names.front().substr(0, names.front().find(' '));
  return names;
}

// Markdown's marks of code and emphasis, which a terminal shows as they are.
std::string plainText(std::string_view cell) {
  std::string out;
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '`') continue;
    if (cell.substr(i, 2) == "**") {
      ++i;
      continue;
    }
    out += cell[i];
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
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

std::optional<std::string> preludeCommandHelp(std::string_view name) {
  const std::vector<std::string_view> lines = referenceLines();
  for (std::string_view row : preludeRows(lines)) {
    const std::vector<std::string_view> names = preludeNames(row);
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    const size_t split = row.find(" | ", 2);
    std::string out = plainText(trimmed(row.substr(2, split - 2)));
    out += "\n";
    out += wrapped(plainText(trimmed(row.substr(split + 3, row.rfind('|') - split - 3))));
    out += wrapped(
        "Defined at start-up in the shell's own language; a definition of the same "
        "name replaces it.");
    return out;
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
  std::vector<std::string_view> prelude;
  for (std::string_view row : preludeRows(referenceLines()))
    prelude.push_back(preludeNames(row).front());
  return out + "Defined in the shell's own language\n" + wrapped(joined(prelude));
}

}  // namespace mora
