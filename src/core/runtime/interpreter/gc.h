// Reclaiming reference cycles.
//
// Values are freed by reference counts, which cannot free a group of containers that refer to
// each other (a list pushed onto itself, two maps holding each other) once nothing else refers
// to the group. Every container object (the item vector of a list, the entries of a map, the
// cells of a table) is a GcObject and is tracked in one intrusive list from construction to
// destruction. A collection is a synchronous trial deletion over the tracked objects:
//
//  1. each tracked object, and each list, map or table value found inside one, starts with its
//     reference count; every reference held by a tracked object is then subtracted from its
//     target, so what remains counts references from outside the containers (variables,
//     arguments, the interpreter's own fields, C++ frames);
//  2. whatever keeps a remainder above zero is reachable from outside, and so is everything it
//     leads to;
//  3. the tracked objects left unreached are garbage: they are kept alive while their contents
//     are dropped, which breaks the cycles, and then released.
//
// A collection runs when a container is created after the number created since the last one
// passes the larger of a floor and the number that survived it, so its cost stays proportional
// to the allocation that prompted it. It runs before the new object is tracked: a collection
// never sees a half-built container, and no container is reclaimed while anything outside the
// containers (a C++ frame included) still counts a reference to it or to what contains it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/rc.h"

namespace mora {

class Value;
class GcObject;
class WalkPath;

struct ValueVisitor {
  virtual void visit(Value& v) = 0;

 protected:
  ~ValueVisitor() = default;
};

class GcObject : public RefCounted {
 public:
  GcObject();
  GcObject(const GcObject& other);
  GcObject& operator=(const GcObject&) { return *this; }
  virtual ~GcObject();

  // Every value the container holds directly.
  virtual void forEachValue(ValueVisitor& visitor) = 0;
  // Moves every held value into `out`, leaving the container empty.
  virtual void takeValues(std::vector<Ref<Value>>& out) = 0;

 private:
  friend class Collector;
  friend class WalkPath;
  GcObject* prev_ = nullptr;
  GcObject* next_ = nullptr;
  int64_t gcRefs_ = 0;
  bool reached_ = false;
  mutable bool onWalkPath_ = false;  // inside a walk over nested values (walk_path.h)
  GcObject* releaseNext_ = nullptr;  // the next container waiting to be released
};

namespace gc {

// Runs a collection now.
void collect();
// The number of container objects alive.
size_t liveObjects();
// Deletes a container whose last reference was just dropped. Deleting a container drops the
// values it holds, and they may drop the last reference to theirs: released one after another
// here rather than each inside the destructor of the one before, so dropping a value nested
// millions of levels deep takes no more stack than a flat one.
void release(GcObject* o);

}  // namespace gc

}  // namespace mora
