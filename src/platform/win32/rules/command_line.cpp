#include "platform/win32/rules/command_line.h"

namespace mora::platform::win32 {

namespace {

bool needsQuotes(const std::string& arg) {
  return arg.empty() || arg.find_first_of(" \t\n\v\"") != std::string::npos;
}

void appendQuotedArgument(std::string& line, const std::string& arg) {
  if (!needsQuotes(arg)) {
    line += arg;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, 2n backslashes read as n; the quote itself then needs one more.
    size_t written = c == '"' ? 2 * backslashes + 1 : backslashes;
    line.append(written, '\\');
    line += c;
    backslashes = 0;
  }
  line.append(2 * backslashes, '\\');  // they stand before the closing quote
  line += '"';
}

}  // namespace

Result<std::string> commandLine(const std::string& program, const std::vector<std::string>& args) {
  if (program.find('"') != std::string::npos)
    return HostError{program + ": program name holds a quote"};
  bool quoteName = program.empty() || program.find_first_of(" \t") != std::string::npos;
  std::string line = quoteName ? '"' + program + '"' : program;
  for (const auto& arg : args) {
    line += ' ';
    appendQuotedArgument(line, arg);
  }
  return line;
}

}  // namespace mora::platform::win32
