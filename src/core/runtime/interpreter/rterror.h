// Runtime errors: every failure of the language and the three jumps (break, continue, return)
// are one kind of object. How they travel is told where State is declared.
#pragma once

#include <cstdint>
#include <string>

#include "core/rc.h"
#include "core/runtime/values/value.h"

namespace mora {

// Plain: a script that does not parse; HostError: a script file that cannot be read.
enum class RtErrorTag : uint8_t { Plain, Failure, HostError, BreakOut, ContinueOut, ReturnOut };

struct RtError : RefCounted {
  RtErrorTag Tag = RtErrorTag::Plain;
  std::string Msg;  // Plain, Failure and HostError: the message
  ValueRef Val;     // ReturnOut: the value returned
  // Set once a failure's message has the prefix it keeps: raising it again adds none. A
  // failure of the call-depth limit would otherwise gather one name per level it leaves.
  bool prefixed = false;
  // Set on a failure raised where the running command is not known (failAwaitingName).
  bool awaitsName = false;

  RtError(RtErrorTag tag, std::string msg, ValueRef val = nullptr)
      : Tag(tag), Msg(std::move(msg)), Val(std::move(val)) {}

  // The text a user reads for this error.
  std::string String() const;
};

using RtErrorRef = Ref<RtError>;

// What is thrown; guards catch exactly this type.
struct RtThrow {
  RtErrorRef err;
};

// Raises a failure where no state is at hand to name the running command: the first command
// call or guard it reaches puts that name in front.
[[noreturn]] void failAwaitingName(std::string msg);

// Thrown by Quit to end the process with a status; no guard catches it.
struct QuitRequest {
  int status;
};

}  // namespace mora
