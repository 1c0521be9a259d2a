// Pooled allocation for the interpreter's most numerous small objects (values, list and map
// containers). A free list of equal blocks carved from large chunks saves the general
// allocator's per-block header and its bookkeeping on every call, and keeps the blocks dense.
// The interpreter runs on one thread, so the pools need no lock. Sanitizer builds use the
// ordinary allocator so that use after free stays detectable.
#pragma once

#include <cstddef>
#include <new>

namespace mora {

#ifdef MORA_SANITIZE
template <class T>
struct Pooled {
  static void* operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }
};
#else
// The blocks of one size; they go back to the pool, never to the system.
template <size_t Size>
class BlockPool {
 public:
  static BlockPool& instance() {
    static BlockPool* pool = new BlockPool;  // never destroyed: blocks may outlive statics
    return *pool;
  }

  void* take() {
    if (!free_) return carve();
    FreeBlock* b = free_;
    free_ = b->next;
    return b;
  }
  void give(void* p) {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_;
    free_ = b;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static_assert(Size >= sizeof(FreeBlock) && Size % alignof(std::max_align_t) == 0,
                "a block must hold a link and keep the next block aligned");
  static constexpr size_t kBlocksPerChunk = 2048;

  // Blocks are carved from the current chunk only as they are needed, so a chunk's pages are
  // touched no sooner than its blocks are used. Kept out of line: take() is inlined wherever
  // an object is made.
  [[gnu::noinline]] void* carve() {
    if (next_ == end_) {
      next_ = static_cast<char*>(::operator new(Size * kBlocksPerChunk));
      end_ = next_ + Size * kBlocksPerChunk;
    }
    void* p = next_;
    next_ += Size;
    return p;
  }

  FreeBlock* free_ = nullptr;
  char* next_ = nullptr;  // the current chunk's first block never handed out
  char* end_ = nullptr;
};

// Base of a class whose objects come from the pool of its size. Blocks are rounded up to the
// fundamental alignment.
template <class T>
struct Pooled {
  static void* operator new(size_t size) {
    return size == sizeof(T) ? pool().take() : ::operator new(size);
  }
  static void operator delete(void* p, size_t size) {
    if (size == sizeof(T)) {
      pool().give(p);
    } else {
      ::operator delete(p);
    }
  }

 private:
  static auto& pool() {
    constexpr size_t align = alignof(std::max_align_t);
    return BlockPool<(sizeof(T) + align - 1) / align * align>::instance();
  }
};
#endif

}  // namespace mora
