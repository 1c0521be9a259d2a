#include "core/runtime/values/walk_path.h"

#include "core/runtime/interpreter/rterror.h"

namespace mora {

WalkPath::~WalkPath() {
  for (const GcObject* c : entered_) c->onWalkPath_ = false;
}

bool WalkPath::tryEnter(const GcObject* container) {
  if (container->onWalkPath_) return false;
  entered_.push_back(container);
  container->onWalkPath_ = true;
  return true;
}

void WalkPath::enter(const GcObject* container) {
  if (!tryEnter(container)) failAwaitingName("value contains itself");
}

void WalkPath::leave() {
  entered_.back()->onWalkPath_ = false;
  entered_.pop_back();
}

}  // namespace mora
