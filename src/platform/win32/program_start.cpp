#include "platform/program_start.h"

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>

#include "platform/win32/wide.h"

namespace mora::platform {
namespace {

UINT outputCodePageAtStart = 0;

// The console outlives the shell: the program that started it gets it back as it was.
void restoreOutputCodePage() { (void)::SetConsoleOutputCP(outputCodePageAtStart); }

}  // namespace

// The wide command line, because the narrow argv holds the arguments in the ANSI code page,
// which cannot hold every character. Only without memory for the parse does argv serve.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {argv + (argc > 0 ? 1 : 0), argv + argc};
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(win32::fromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

// Descriptors in binary mode: the C runtime's text mode would turn "\n" into "\r\n" on output
// and stop reading at Ctrl+Z. A process without a console gets 0 from the code page query.
void prepareStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) (void)::_setmode(fd, _O_BINARY);
  const UINT codePage = ::GetConsoleOutputCP();
  if (codePage == 0 || codePage == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
  outputCodePageAtStart = codePage;
  std::atexit(restoreOutputCodePage);
}

}  // namespace mora::platform
