// Objects that take their memory from the runtime's block pools (block_pool.h). Sanitizer
// builds use the ordinary allocator so that use after free stays detectable.
#pragma once

#include <cstddef>
#include <new>

#include "core/runtime/interpreter/runtime.h"

namespace mora {

#ifdef MORA_SANITIZE
template <class T>
struct Pooled {
  static void* operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }
};
#else
// Base of a class whose objects come from the pool of their size; a derived class of another
// size takes the ordinary allocator.
template <class T>
struct Pooled {
  static void* operator new(size_t size) {
    return size == sizeof(T) ? pool().take(BlockPools::blockSize(sizeof(T))) : ::operator new(size);
  }
  static void operator delete(void* p, size_t size) {
    if (size == sizeof(T)) {
      pool().give(p);
    } else {
      ::operator delete(p);
    }
  }

 private:
  static BlockPool& pool() { return runtime().pools.forSize<sizeof(T)>(); }
};
#endif

}  // namespace mora
