// How the host layer reports failures: as values carrying the system's own text, never as
// exceptions. The text names the operation and its path, then ": " and the cause, for
// example "open nosuch.txt: No such file or directory".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace mora::platform {

struct HostError {
  std::string text;
};

// Empty when the operation succeeded.
using HostStatus = std::optional<HostError>;

// Either the operation's value or the reason it failed.
template <class T>
class HostResult {
 public:
  HostResult(T value) : state_(std::move(value)) {}
  HostResult(HostError error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const std::string& error() const { return std::get<HostError>(state_).text; }

 private:
  std::variant<T, HostError> state_;
};

// The host's own description of an error number: strerror's text on POSIX, where `err` is an
// errno value; the system's message on Windows, where it is a system error code.
std::string describeSystemError(int err);

// "OP PATH: description of err".
HostError systemError(std::string_view op, std::string_view path, int err);
// "OP FROM TO: description of err", for operations on two paths.
HostError systemError(std::string_view op, std::string_view from, std::string_view to, int err);
// "OP: description of err", for operations without a path.
HostError systemError(std::string_view op, int err);

}  // namespace mora::platform
