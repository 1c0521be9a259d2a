// Tab completion in the line editor: readline asks for the completions of the word at the
// cursor and the Completer finds them. Readline is one per process, so at most one of these
// exists at a time.
#pragma once

#include "cmd/completion.h"

namespace mora {

class LineCompletion {
 public:
  // Completion goes through `completer` while this lives.
  explicit LineCompletion(Completer& completer);
  ~LineCompletion();
  LineCompletion(const LineCompletion&) = delete;
  LineCompletion& operator=(const LineCompletion&) = delete;
};

}  // namespace mora
