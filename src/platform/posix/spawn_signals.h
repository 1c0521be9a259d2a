// The signal dispositions a started program begins with: what the shell inherited, not what
// the shell set up for itself. Used by the process starter only.
#pragma once

#include <csignal>
#include <vector>

namespace mora::platform {

// The signals the shell ignores for itself although its parent did not: a started program
// gets them back at their default.
sigset_t signalsToResetInPrograms();

// While alive, the signals inherited ignored that the shell has put back to their default
// are ignored again, so a program started meanwhile inherits them ignored. (A signal the shell
// catches is left alone: replacing its handler even briefly could lose a signal.)
class InheritedIgnoresReinstated {
 public:
  InheritedIgnoresReinstated();
  ~InheritedIgnoresReinstated();
  InheritedIgnoresReinstated(const InheritedIgnoresReinstated&) = delete;
  InheritedIgnoresReinstated& operator=(const InheritedIgnoresReinstated&) = delete;

 private:
  std::vector<int> reinstated_;
};

}  // namespace mora::platform
