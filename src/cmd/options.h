// The shell's command line: which mode it asks for, and the texts of --help and --version.
#pragma once

#include <string>
#include <vector>

namespace mora {

enum class Invocation {
  Default,     // no arguments: interactive at a terminal, else standard input as a script
  Script,      // a script path and its arguments
  Text,        // -c TEXT: the text is the script
  Help,        // --help
  Version,     // --version
  UsageError,  // a command line that names no runnable thing (-c without a text)
};

struct CommandLine {
  Invocation invocation = Invocation::Default;
  // What ARGS holds: the script path or "-c", then the remaining arguments.
  std::vector<std::string> args;
  std::string text;   // the script text of -c
  std::string error;  // why a command line cannot be used
};

// Options are looked for only in the first argument; "--" there ends them, so the argument
// after it is a script path whatever it looks like. Any other first argument is a script path.
CommandLine parseCommandLine(const std::vector<std::string>& argv);

// The usage text of --help: the modes, the options, the files read and where the documents are.
std::string helpText();

// The name, the version and the libraries the shell was built with, as --version prints them.
std::string versionText();

}  // namespace mora
