// The cycle collector's state: the tracked containers and the collection schedule (the
// algorithm is described in gc.h). The runtime holds the one collector (runtime.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mora {

class GcObject;
class Value;

class Collector {
 public:
  constexpr Collector() = default;

  void track(GcObject* o);
  void untrack(GcObject* o);
  size_t live() const { return live_; }
  void collect();
  void release(GcObject* o);

 private:
  static constexpr size_t kMinInterval = 10000;

  static bool isContainer(const Value& v);
  void subtractInternalReferences();
  void markReachable();
  void reach(GcObject* o);
  void reachValue(Value& v);
  void freeUnreached();

  GcObject* head_ = nullptr;
  size_t live_ = 0;
  size_t createdSinceCollection_ = 0;
  size_t survivors_ = 0;
  bool collecting_ = false;
  uint32_t epoch_ = 0;
  std::vector<Value*> containerValues_;
  std::vector<GcObject*> pending_;
  // Containers met while one is being released wait in a chain through the containers
  // themselves, so releasing needs no memory of its own.
  GcObject* waiting_ = nullptr;
  bool releasing_ = false;
};

}  // namespace mora
