#include "platform/program_arguments.h"

namespace mora::platform {

Result<void> refuseNulBytes(const std::string& name, const Arguments& args) {
  if (name.find('\0') != std::string::npos)
    return HostError{name + ": program name holds a NUL byte"};
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].find('\0') != std::string::npos)
      return HostError{name + ": argument " + std::to_string(i + 1) + " holds a NUL byte"};
  }
  return {};
}

}  // namespace mora::platform
