#include "cmd/options.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include "platform/line_editor.h"

namespace mora {
namespace {

constexpr std::string_view kTextOption = "-c";

CommandLine scriptLine(std::vector<std::string>::const_iterator first,
                       std::vector<std::string>::const_iterator last) {
  CommandLine line;
  if (first == last) return line;
  line.invocation = Invocation::Script;
  line.args.assign(first, last);
  return line;
}

CommandLine textLine(const std::vector<std::string>& argv) {
  CommandLine line;
  if (argv.size() < 2) {
    line.invocation = Invocation::UsageError;
    line.error = "mora: -c needs the text of a script (mora --help shows the usage)";
    return line;
  }
  line.invocation = Invocation::Text;
  line.text = argv[1];
  line.args.emplace_back(kTextOption);
  line.args.insert(line.args.end(), argv.begin() + 2, argv.end());
  return line;
}

std::string fmtVersion() {
  return fmt::format("{}.{}.{}", FMT_VERSION / 10000, FMT_VERSION / 100 % 100, FMT_VERSION % 100);
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& argv) {
  if (argv.empty()) return {};
  const std::string& first = argv.front();
  if (first == "--help") return {Invocation::Help, {}, {}, {}};
  if (first == "--version") return {Invocation::Version, {}, {}, {}};
  if (first == kTextOption) return textLine(argv);
  if (first == "--") return scriptLine(argv.begin() + 1, argv.end());
  return scriptLine(argv.begin(), argv.end());
}

std::string helpText() {
  return R"(Usage: mora [SCRIPT [ARG...]]
       mora -c TEXT [ARG...]
       mora -- SCRIPT [ARG...]
       mora --help | --version

Modes:
  mora                   interactive when standard output is a terminal; otherwise
                         the whole of standard input runs as one script
  mora SCRIPT [ARG...]   runs the script file; $ARGS holds SCRIPT and the ARGs
  mora -c TEXT [ARG...]  runs TEXT as a script; $ARGS holds "-c" and the ARGs

Options (only as the first argument):
  -c TEXT    run TEXT as the script
  --         end of options: the next argument is a script path, even "-c"
  --help     print this text
  --version  print the version and the libraries mora was built with

Files:
  ~/.morarc      run when an interactive shell starts, before the first prompt
                 (scripts, -c and standard input never read it)
  ~/.mora_hist   lines typed at the prompt (interactive mode)

Exit status: 0 when the script or session ran to its end, 1 when the script failed,
N after Quit N, 2 for a command line that cannot be used.

Documents: man mora; the guide (guide.md), the command reference (commands.md)
and examples in share/doc/mora under the installation prefix
(/usr/share/doc/mora with the Debian package).
)";
}

std::string versionText() {
  return fmt::format(
      "mora {}\n"
      "built with:\n"
      "  {}\n"
      "  RE2 {}\n"
      "  utf8proc {}\n"
      "  {{fmt}} {}\n",
      MORA_VERSION, platform::lineEditorVersion(), MORA_RE2_VERSION, utf8proc_version(),
      fmtVersion());
}

}  // namespace mora
