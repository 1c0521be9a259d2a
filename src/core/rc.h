// Intrusive, non-atomic reference counting. The interpreter is single-threaded, so shared
// objects (values, tables, maps, tokens, syntax trees) carry a plain counter instead of the
// atomic one std::shared_ptr would use.
#pragma once

#include <cstdint>
#include <utility>

namespace mora {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) : refs_(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }

  void retain() const { ++refs_; }
  // Drops one reference; true when it was the last, and the owner must delete the object.
  bool dropRef() const { return --refs_ == 0; }
  uint32_t refCount() const { return refs_; }

 protected:
  ~RefCounted() = default;

 private:
  mutable uint32_t refs_ = 0;
};

// Owning pointer to a RefCounted object; copying it shares the object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  Ref(const Ref& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : p_(o.get()) {
    if (p_) p_->retain();
  }
  ~Ref() { release(); }

  Ref& operator=(const Ref& o) {
    if (o.p_) o.p_->retain();
    release();
    p_ = o.p_;
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      release();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Ref& o) const { return p_ == o.p_; }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }

 private:
  // Dropping a reference is inlined everywhere; freeing the object is not, so that what the
  // compiler inlines around a reference does not depend on how big a destructor is.
  [[gnu::always_inline]] void release() {
    if (p_ && p_->dropRef()) destroy(p_);
    p_ = nullptr;
  }
  [[gnu::noinline]] static void destroy(T* p) { delete p; }
  T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace mora
