#include "platform/program_start.h"

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include "platform/win32/wide.h"

namespace mora::platform {

std::vector<std::string> commandLineArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(win32::fromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

void prepareStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) (void)::_setmode(fd, _O_BINARY);
  (void)::SetConsoleOutputCP(CP_UTF8);
}

}  // namespace mora::platform
