// Walks over nested values (text forms, equality, JSON) keep the containers they are inside of
// on a stack of their own rather than recursing once per level, so nesting costs memory, not
// call stack, and has no limit of its own. A list or map can contain itself: each container
// on the path of a walk is marked, and entering a marked one (in this walk, or in a walk this
// one runs inside, as a table's cells are drawn inside the walk that met the table) stops the
// walk instead of looping.
#pragma once

#include <cstddef>
#include <vector>

#include "core/runtime/interpreter/gc.h"

namespace mora {

class WalkPath {
 public:
  WalkPath() = default;
  ~WalkPath();  // leaves every container still entered, however the walk ended
  WalkPath(const WalkPath&) = delete;
  WalkPath& operator=(const WalkPath&) = delete;

  // Enters a container; false, entering nothing, when a walk is inside it already.
  bool tryEnter(const GcObject* container);
  // Enters a container, or fails with "value contains itself", awaiting the name of the
  // command it happened in.
  void enter(const GcObject* container);
  // Leaves the container entered last.
  void leave();

 private:
  std::vector<const GcObject*> entered_;
};

}  // namespace mora
