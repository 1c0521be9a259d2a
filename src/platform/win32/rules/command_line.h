// The one command line a Windows program receives, made from a program name and separate
// arguments so that the C runtime's parser (the rules of CommandLineToArgvW) gives every
// argument back unchanged.
#pragma once

#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform::win32 {

// The program name, then each argument, separated by single spaces. The name is read by the
// parser up to the next quote when it begins with one, else up to a blank, so it is quoted
// when it is empty or holds a blank or tab, and a name holding '"' (which no Windows file
// name can) is refused as "NAME: program name holds a quote". An argument is written as it
// is unless it is empty or holds a blank, tab, newline, vertical tab or '"'; then it is put
// in quotes, each '"' written as '\"', and each run of backslashes doubled where it stands
// before a quote (its own or the closing one) and kept where it does not. Callers refuse NUL
// bytes before, as for every host.
Result<std::string> commandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace mora::platform::win32
