// Pooled allocation for the interpreter's most numerous small objects (values, list and map
// containers). A free list of equal blocks carved from large chunks saves the general
// allocator's per-block header and its bookkeeping on every call, and keeps the blocks dense.
// The pools are the runtime's (runtime.h); objects take their blocks through Pooled
// (pooled.h).
#pragma once

#include <cstddef>
#include <new>

namespace mora {

// The blocks of one size; they go back to the pool, never to the system. Constant-initialized,
// so the runtime holding the pools exists before any code runs.
class BlockPool {
 public:
  constexpr BlockPool() = default;

  // A block of `size` bytes, the size every block of this pool has.
  void* take(size_t size) {
    if (!free_) return carve(size);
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
  static constexpr size_t kBlocksPerChunk = 2048;

  // Blocks are carved from the current chunk only as they are needed, so a chunk's pages are
  // touched no sooner than its blocks are used. Kept out of line: take() is inlined wherever
  // an object is made.
  [[gnu::noinline]] void* carve(size_t size) {
    if (next_ == end_) {
      next_ = static_cast<char*>(::operator new(size* kBlocksPerChunk));
      end_ = next_ + size * kBlocksPerChunk;
    }
    void* p = next_;
    next_ += size;
    return p;
  }

  FreeBlock* free_ = nullptr;
  char* next_ = nullptr;  // the current chunk's first block never handed out
  char* end_ = nullptr;
};

// One pool per block size, the sizes rounded up to the fundamental alignment, so every block
// keeps the next one aligned.
class BlockPools {
 public:
  static constexpr size_t kBlockAlign = alignof(std::max_align_t);
  static constexpr size_t kLargestBlock = 16 * kBlockAlign;

  static constexpr size_t blockSize(size_t objectSize) {
    return (objectSize + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
  }
  // The pool of the blocks that hold objects of this size.
  template <size_t ObjectSize>
  BlockPool& forSize() {
    static_assert(ObjectSize > 0 && blockSize(ObjectSize) <= kLargestBlock,
                  "an object too large for the pools");
    return pools_[blockSize(ObjectSize) / kBlockAlign - 1];
  }

 private:
  BlockPool pools_[kLargestBlock / kBlockAlign];
};

}  // namespace mora
