#include "core/runtime/interpreter/gc.h"

#include <algorithm>
#include <cassert>

#include "core/runtime/interpreter/runtime.h"
#include "core/runtime/values/value.h"

namespace mora {

void Collector::track(GcObject* o) {
  if (++createdSinceCollection_ > std::max(kMinInterval, survivors_) && !collecting_) {
    collect();
  }
  o->next_ = head_;
  if (head_) head_->prev_ = o;
  head_ = o;
  ++live_;
}

void Collector::untrack(GcObject* o) {
  if (o->prev_) {
    o->prev_->next_ = o->next_;
  } else {
    head_ = o->next_;
  }
  if (o->next_) o->next_->prev_ = o->prev_;
  --live_;
}

void Collector::collect() {
  assert(runtime().onOwnThread());
  collecting_ = true;
  if (++epoch_ == 0) epoch_ = 1;  // values not yet seen by any collection carry 0
  subtractInternalReferences();
  markReachable();
  freeUnreached();
  createdSinceCollection_ = 0;
  survivors_ = live_;
  collecting_ = false;
}

bool Collector::isContainer(const Value& v) { return !v.IsString(); }

// Step 1: every count ends up holding only the references from outside the containers.
void Collector::subtractInternalReferences() {
  containerValues_.clear();
  for (GcObject* o = head_; o; o = o->next_) {
    o->gcRefs_ = o->refCount();
    o->reached_ = false;
  }
  struct Subtract : ValueVisitor {
    Collector& c;
    explicit Subtract(Collector& c) : c(c) {}
    void visit(Value& v) override {
      if (!isContainer(v)) return;
      if (v.body_.box.gcEpoch != c.epoch_) {
        // First sight of this value: count it, and take its own reference off its object.
        v.body_.box.gcEpoch = c.epoch_;
        v.body_.box.gcReached = false;
        v.aux_.gcRefs = v.refCount();
        v.body_.box.obj->gcRefs_ -= 1;
        c.containerValues_.push_back(&v);
      }
      v.aux_.gcRefs -= 1;
    }
  } subtract(*this);
  for (GcObject* o = head_; o; o = o->next_) o->forEachValue(subtract);
}

// Step 2: whatever is still referenced from outside, and all it leads to.
void Collector::markReachable() {
  pending_.clear();
  for (GcObject* o = head_; o; o = o->next_) {
    if (o->gcRefs_ > 0) reach(o);
  }
  for (Value* v : containerValues_) {
    if (v->aux_.gcRefs > 0) reachValue(*v);
  }
  struct Mark : ValueVisitor {
    Collector& c;
    explicit Mark(Collector& c) : c(c) {}
    void visit(Value& v) override {
      if (isContainer(v)) c.reachValue(v);
    }
  } mark(*this);
  while (!pending_.empty()) {
    GcObject* o = pending_.back();
    pending_.pop_back();
    o->forEachValue(mark);
  }
}

void Collector::reach(GcObject* o) {
  if (o->reached_) return;
  o->reached_ = true;
  pending_.push_back(o);
}

void Collector::reachValue(Value& v) {
  if (v.body_.box.gcReached) return;
  v.body_.box.gcReached = true;
  reach(v.body_.box.obj);
}

// Step 3: the unreached objects are held while their contents go, then let go.
void Collector::freeUnreached() {
  std::vector<Ref<GcObject>> garbage;
  for (GcObject* o = head_; o; o = o->next_) {
    if (!o->reached_) garbage.emplace_back(o);
  }
  std::vector<ValueRef> contents;
  for (const Ref<GcObject>& o : garbage) o->takeValues(contents);
  contents.clear();
  garbage.clear();
}

void Collector::release(GcObject* o) {
  o->releaseNext_ = waiting_;
  waiting_ = o;
  if (releasing_) return;
  releasing_ = true;
  while (waiting_) {
    GcObject* next = waiting_;
    waiting_ = next->releaseNext_;
    delete next;
  }
  releasing_ = false;
}

GcObject::GcObject() { runtime().collector.track(this); }

GcObject::GcObject(const GcObject&) : RefCounted() { runtime().collector.track(this); }

GcObject::~GcObject() { runtime().collector.untrack(this); }

namespace gc {

void collect() { runtime().collector.collect(); }

size_t liveObjects() { return runtime().collector.live(); }

void release(GcObject* o) { runtime().collector.release(o); }

}  // namespace gc

}  // namespace mora
