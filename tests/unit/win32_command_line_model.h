// A model of how the C runtime reads a command line, for the tests of the Windows quoting
// rules on every host; the Windows probe checks the rules against the system's own parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mora::platform::win32 {

// The C runtime's reading of a command line: the program name up to a blank outside quotes
// (quotes toggling, backslashes plain); then arguments split at blanks and tabs outside
// quotes, where 2n backslashes before a quote give n and the quote toggles quoting, 2n+1
// give n and a literal quote, other backslashes stay, and "" inside quotes gives a quote.
inline std::vector<std::string> parseCommandLine(std::string_view line) {
  std::vector<std::string> argv(1);
  size_t i = 0;
  for (bool quoted = false; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (!quoted && (line[i] == ' ' || line[i] == '\t')) break;
    else argv[0] += line[i];
  }
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return argv;
    std::string arg;
    bool quoted = false;
    while (i < line.size()) {
      size_t backslashes = 0;
      for (; i < line.size() && line[i] == '\\'; ++i) ++backslashes;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
        continue;
      }
      arg.append(backslashes, '\\');
      if (i == line.size() || (!quoted && (line[i] == ' ' || line[i] == '\t'))) break;
      arg += line[i++];
    }
    argv.push_back(arg);
  }
}

}  // namespace mora::platform::win32
