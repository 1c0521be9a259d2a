#include "platform/win32/rules/batch_command_line.h"

#include <algorithm>
#include <string_view>

namespace mora::platform::win32 {

namespace {

bool passesUnquoted(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("#$*+-./:?@\\_").find(static_cast<char>(c)) != std::string_view::npos;
}

// A trailing backslash is quoted too, and so doubled: a batch file that writes "%~1" then
// still hands on a closing quote.
bool needsQuotes(const std::string& arg) {
  if (arg.empty() || arg.back() == '\\') return true;
  for (char c : arg) {
    if (!passesUnquoted(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

void appendQuoted(std::string& line, const std::string& text) {
  line += '"';
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      line += c;
      continue;
    }
    if (c == '"') {
      line.append(backslashes, '\\');
      line += "\"\"";
    } else {
      line += c;
    }
    backslashes = 0;
  }
  line.append(backslashes, '\\');
  line += '"';
}

}  // namespace

Result<std::string> batchCommandLine(const std::string& cmd, const std::string& script,
                                     const std::string& name,
                                     const std::vector<std::string>& args) {
  if (script.find('"') != std::string::npos || cmd.find('"') != std::string::npos)
    return HostError{name + ": program name holds a quote"};
  if (script.find('%') != std::string::npos)
    return HostError{name +
                     ": the batch file's path holds '%', which cmd would read as a variable"};
  std::string line = '"' + cmd + "\" /d /v:off /s /c \"";
  // cmd may read a '/' in the command's name as the start of a switch.
  std::string path = script;
  std::replace(path.begin(), path.end(), '/', '\\');
  appendQuoted(line, path);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string which = name + ": argument " + std::to_string(i + 1);
    if (arg.find_first_of("\r\n") != std::string::npos)
      return HostError{which + " holds a line break, which a batch file cannot be given"};
    if (arg.find('%') != std::string::npos)
      return HostError{which + " holds '%', which a batch file cannot be given unchanged"};
    line += ' ';
    if (needsQuotes(arg)) {
      appendQuoted(line, arg);
    } else {
      line += arg;
    }
  }
  line += '"';
  return line;
}

}  // namespace mora::platform::win32
