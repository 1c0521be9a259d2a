// Any bytes run as a program in a fresh interpreter state. The fuzz build starts no external
// program, changes no environment variable and bounds the steps of each run; its file layer
// refuses every path outside a temporary directory of its own, which each run starts in and
// finds empty. Give it absolute corpus and artifact paths, since it leaves the directory it
// was started in before libFuzzer uses them.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/runtime/interpreter/call.h"
#include "core/runtime/interpreter/code.h"
#include "core/runtime/interpreter/rterror.h"
#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"
#include "platform/big_stack.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/sandbox.h"

namespace {

[[noreturn]] void giveUp(const char* what) {
  std::perror(what);
  std::abort();
}

// The directory every path of a program must stay in, resolved so that its text is where it
// leads. Read-Input finds end of input rather than waiting for a terminal.
std::string makeSandbox() {
  char dir[] = "/tmp/mora-fuzz-XXXXXX";
  char resolved[PATH_MAX];
  if (!::mkdtemp(dir) || !::realpath(dir, resolved)) giveUp("making the sandbox");
  if (::setenv("HOME", resolved, 1) != 0) giveUp("setting HOME");
  const int null = ::open("/dev/null", O_RDONLY);
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) giveUp("opening /dev/null");
  ::close(null);
  return resolved;
}

const std::string& sandbox() {
  static const std::string root = makeSandbox();
  return root;
}

// What one run left behind must not change how the next one behaves.
void emptySandbox() {
  if (::chdir(sandbox().c_str()) != 0) giveUp("entering the sandbox");
  auto names = mora::platform::listNames(sandbox());
  if (!names) return;
  for (const std::string& name : names.value())
    (void)mora::platform::removePath(mora::platform::childPath(sandbox(), name), true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mora::platform::confineTo(sandbox());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u32string source =
      mora::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  return mora::platform::runWithStack(mora::kInterpreterStack, [&] {
    std::unique_ptr<mora::State> st = mora::NewState();
    mora::resetFuzzWalkBudget();
    emptySandbox();
    try {
      st->Execute(source);
    } catch (const mora::QuitRequest&) {
      // Quit ends the program; the shell would exit here.
    }
    return 0;
  });
}
