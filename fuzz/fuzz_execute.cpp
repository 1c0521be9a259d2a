// Any bytes run as a program in a fresh interpreter state. The fuzz build starts no external
// program and bounds the steps of each run; the process works in a temporary directory of its
// own so that whatever the programs write lands there; give it absolute corpus and artifact
// paths, since it leaves the directory it was started in before libFuzzer uses them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/runtime/eval.h"
#include "core/runtime/rterror.h"
#include "core/runtime/state.h"
#include "core/utf8.h"
#include "platform/big_stack.h"

namespace {

// The stack the shell gives the interpreter (src/cmd/main.cpp), which the depth limits of
// definition calls and nesting are sized for.
constexpr size_t kInterpreterStack = size_t{1} << 30;

void enterScratchDirectory() {
  char dir[] = "/tmp/mora-fuzz-XXXXXX";
  if (!::mkdtemp(dir) || ::chdir(dir) != 0 || ::setenv("HOME", dir, 1) != 0) {
    std::perror("setting up the scratch directory");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u32string source =
      mora::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  return mora::platform::runWithStack(kInterpreterStack, [&] {
    std::unique_ptr<mora::State> st = mora::NewState();
    mora::resetFuzzWalkBudget();
    try {
      st->Execute(source);
    } catch (const mora::QuitRequest&) {
      // Quit ends the program; the shell would exit here.
    }
    return 0;
  });
}
