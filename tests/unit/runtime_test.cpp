#include "core/runtime/interpreter/runtime.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

bool onOwnThreadSeenFromAnother() {
  bool own = false;
  std::thread([&] { own = runtime().onOwnThread(); }).join();
  return own;
}

TEST(RuntimeThread, TheThreadOfTheFirstStateIsTheOnlyOneAllowed) {
  const std::unique_ptr<State> st = NewState();
  EXPECT_TRUE(runtime().onOwnThread());
  EXPECT_FALSE(onOwnThreadSeenFromAnother());
  // A later claim, from this thread or another, changes nothing.
  runtime().claimThread();
  std::thread([] { runtime().claimThread(); }).join();
  EXPECT_TRUE(runtime().onOwnThread());
  EXPECT_FALSE(onOwnThreadSeenFromAnother());
}

}  // namespace
}  // namespace mora
