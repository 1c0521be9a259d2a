// The tree removal's test hook, installed for one test and taken away again.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/remove_tree.h"

namespace mora::platform {

class HookScope {
 public:
  explicit HookScope(std::function<void(const std::string&)> hook) {
    beforeOpeningDirectory = std::move(hook);
  }
  ~HookScope() { beforeOpeningDirectory = nullptr; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
};

}  // namespace mora::platform
