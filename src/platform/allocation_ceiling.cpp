// One allocation may take at most a quarter of the machine's physical memory. Linux promises
// more memory than it has, so a larger request would usually be granted and the process
// killed once it filled the memory; Windows grants what its page file can back, and filling
// that pages the whole machine. Refused here, it throws std::bad_alloc, which fails the
// statement ("out of memory") and leaves the shell running. A value doubling in a loop so
// stops with the old and the new copy together under three quarters of the memory.
//
// Sanitizer builds keep their own allocator, with its own ceiling.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORA_OWN_ALLOCATOR 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(MORA_OWN_ALLOCATOR)

#include <cstdlib>
#include <new>

#include "platform/memory.h"

// The library's own operator new[] and nothrow forms come here, and its operator delete frees
// with free(), which matches.
void* operator new(size_t size) {
  if (size > mora::platform::physicalMemory() / 4) throw std::bad_alloc();
  for (;;) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

#endif
