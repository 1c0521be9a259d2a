#include "platform/host_error.h"

#include <cstring>

namespace mora::platform {

namespace {

std::string describe(int err) {
  char buf[256];
  // The GNU variant may return a static string instead of filling the buffer.
  return strerror_r(err, buf, sizeof buf);
}

}  // namespace

HostError systemError(std::string_view op, std::string_view path, int err) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += describe(err);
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
  text += describe(err);
  return {text};
}

}  // namespace mora::platform
