// What an operation that can fail gives back below the interpreter: its value, or why it
// failed. The front end, the value readers, the library wrappers and the host layer report
// failures this way, never as exceptions; the interpreter turns the error into a failure of
// the command that asked.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace mora {

// Why an operation failed, as the text a user reads.
struct ErrorText {
  std::string text;
};

// The value, or the error. E is ErrorText unless the caller needs to know more than the text
// (the parser's "more input could finish it", the host's own error code).
template <class T, class E = ErrorText>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  // The error; for ErrorText its text.
  const auto& error() const {
    if constexpr (std::is_same_v<E, ErrorText>) {
      return std::get<1>(state_).text;
    } else {
      return std::get<1>(state_);
    }
  }

 private:
  std::variant<T, E> state_;
};

// Success with no value, or the error.
template <class E>
class Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }

  const auto& error() const {
    if constexpr (std::is_same_v<E, ErrorText>) {
      return error_->text;
    } else {
      return *error_;
    }
  }

 private:
  std::optional<E> error_;
};

}  // namespace mora
