#include "platform/program_start.h"

namespace mora::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// POSIX streams are byte streams already.
void prepareStandardStreams() {}

}  // namespace mora::platform
