// Tab completion in the line editor: the editor asks for the completions of the word at the
// cursor and the shell's source gives them. The editor is one per process, so at most one of
// these exists at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mora::platform {

// Given the line up to the cursor and the byte where the word at the cursor starts, the
// completions of that word; nothing leaves the word to the editor's own file-name completion.
using CompletionSource =
    std::function<std::optional<std::vector<std::string>>(std::string_view line, size_t start)>;

class LineCompletion {
 public:
  // Completion goes through `source` while this lives; words end at `wordBreaks`.
  LineCompletion(std::string wordBreaks, CompletionSource source);
  ~LineCompletion();
  LineCompletion(const LineCompletion&) = delete;
  LineCompletion& operator=(const LineCompletion&) = delete;
};

}  // namespace mora::platform
