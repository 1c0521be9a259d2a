#include "core/runtime/interpreter/rterror.h"

namespace mora {

std::string RtError::String() const {
  switch (Tag) {
    case RtErrorTag::Plain:
    case RtErrorTag::Failure:
    case RtErrorTag::HostError: return Msg;
    case RtErrorTag::BreakOut: return "break outside of a loop";
    case RtErrorTag::ContinueOut: return "continue outside of a loop";
    case RtErrorTag::ReturnOut: return "return outside of a definition";
  }
  return "<nyi>";
}

void failAwaitingName(std::string msg) {
  RtErrorRef err = make<RtError>(RtErrorTag::Failure, std::move(msg));
  err->awaitsName = true;
  throw RtThrow{std::move(err)};
}

}  // namespace mora
