// What lives as long as the process: the interpreter's memory and bookkeeping that belong to
// no one State.
//
// Lifetime. The one Runtime is made by constant initialization, before any code of the
// program runs, so nothing that makes a value (a static, a test, the first State) can come
// before it. It is never destroyed: values held by statics and by exit handlers are dropped
// after main returns, and their blocks must still have a pool to go back to; the end of the
// process gives the memory back. States come and go inside that span; NewState makes them.
//
// What it holds, in the order a value meets them:
//  - pools: the blocks of values and containers (block_pool.h, pooled.h);
//  - collector: every container alive and the collection schedule (gc.h, collector.h);
//  - sharedIntegers: one shared value per small integer (value.h), made with the first;
//  - the start-up work done once for the process (NewState), the numbers that tell states'
//    name generations apart, and the thread the interpreter runs on.
// Every value made, every container and every small integer reach these through runtime(),
// which is a fixed address: no pointer to load and no guard of a function-local static.
//
// Process-wide state kept beside its own code, and why:
//  - the name table (core/ast/name_table.h): the parser numbers names, and the front end is a
//    layer below the runtime; it is made on first use and lives to the end of the process;
//  - the registries filled at start-up and only read after: the built-in commands
//    (builtins/registry.cpp), the formatters (values/formatters.cpp) and their names
//    (values/value.cpp);
//  - the walk-path marks (values/walk_path.h) are flags on the containers themselves;
//  - host state in src/platform: the programs started without waiting (child_reaper.h),
//    which a signal handler reads and so are plain globals, and the line editor's state, one
//    object per host (posix/editor_state.h, win32/editor_state.h), as the terminal is one.
//
// The interpreter runs on one thread: reference counts, pools and the collector take no
// locks. The first State claims the thread it is made on; debug builds assert it where
// scripts run, definitions are called and collections start.
#pragma once

#include <cstdint>
#include <optional>
#include <thread>

#include "core/rc.h"
#include "core/runtime/interpreter/block_pool.h"
#include "core/runtime/interpreter/collector.h"

namespace mora {

class Value;

class Runtime {
 public:
  constexpr Runtime() = default;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  BlockPools pools;
  Collector collector;
  // Indexed from kLowestShared (value.h); null until the first small integer is made.
  Ref<Value>* sharedIntegers = nullptr;
  // Whether the formatters are registered and the prelude made (by the first State).
  bool started = false;

  // A number no State of the process has had for its names' generation.
  uint64_t newNamesGeneration() { return ++lastNamesGeneration_; }

  // Makes the calling thread the interpreter's, unless one is already.
  void claimThread();
  // Whether the calling thread may run the interpreter: it is the claimed one, or none is.
  bool onOwnThread() const;

 private:
  uint64_t lastNamesGeneration_ = 0;
  std::optional<std::thread::id> thread_;
};

// Holds the runtime without ever destroying it (see above).
union RuntimeStorage {
  constexpr RuntimeStorage() : runtime() {}
  ~RuntimeStorage() {}
  Runtime runtime;
};
extern constinit RuntimeStorage theRuntime;

inline Runtime& runtime() { return theRuntime.runtime; }

}  // namespace mora
