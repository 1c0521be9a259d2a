#include "platform/host_error.h"

namespace mora::platform {

HostError systemError(std::string_view op, std::string_view path, int err) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += describeSystemError(err);
  return {text};
}

HostError systemError(std::string_view op, std::string_view from, std::string_view to, int err) {
  std::string both(from);
  both += ' ';
  both += to;
  return systemError(op, both, err);
}

HostError systemError(std::string_view op, int err) {
  std::string text(op);
  text += ": ";
  text += describeSystemError(err);
  return {text};
}

}  // namespace mora::platform
