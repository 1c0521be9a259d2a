#include "platform/host_error.h"

namespace mora::platform {

namespace {

// Some of the system's texts leave a place for the name they are about ("%1 is not a valid
// Win32 application."): the subject of the error goes there.
std::string describeFor(std::string_view subject, int err) {
  std::string text = describeSystemError(err);
  const size_t place = text.find("%1");
  if (place != std::string::npos) text.replace(place, 2, subject);
  return text;
}

}  // namespace

HostError systemError(std::string_view op, std::string_view path, int err) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += describeFor(path, err);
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
  text += describeFor(op, err);
  return {text};
}

}  // namespace mora::platform
