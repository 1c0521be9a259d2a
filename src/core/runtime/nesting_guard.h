// Walks over nested values (text forms, equality, JSON) recurse once per level of nesting. A
// list or map can contain itself, and nesting can be deep, so every such walk marks the
// container it enters: entering one that is already on the current path, or going deeper
// than the limit, stops the walk with a runtime failure instead of looping or overflowing
// the stack.
#pragma once

#include <cstddef>

namespace mora {

class NestingGuard {
 public:
  // Deeper nesting than this is refused. A level costs up to about a kilobyte of stack in a
  // sanitizer build; this leaves most of an 8 MiB stack to the interpreter around the walk.
  static constexpr size_t kMaxDepth = 2000;

  // Throws RtThrow with a failure ("value contains itself", "value nests too deeply").
  explicit NestingGuard(const void* container);
  ~NestingGuard();

  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace mora
