#include "platform/host_error.h"

#include <cstring>

namespace mora::platform {

std::string describeSystemError(int err) {
  char buf[256];
  // The GNU variant may return a static string instead of filling the buffer.
  return strerror_r(err, buf, sizeof buf);
}

}  // namespace mora::platform
