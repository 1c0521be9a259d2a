// What the program entry asks of the host before anything else runs: its arguments as UTF-8
// text and standard streams that pass bytes through unchanged.
#pragma once

#include <string>
#include <vector>

namespace mora::platform {

// The arguments after the program's own name, as UTF-8. POSIX hands them over as bytes
// already; Windows gives them from the wide command line, parsed by its standard rules.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Standard input, output and error carry bytes unchanged (no line-end translation, no end of
// input at Ctrl+Z), and text written to a console is read as UTF-8.
void prepareStandardStreams();

}  // namespace mora::platform
