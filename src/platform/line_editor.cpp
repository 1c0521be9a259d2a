// What the line editors of every host share: the history file's loading and appending.
#include "platform/line_editor.h"

namespace mora::platform {

std::vector<std::string> LineEditor::loadHistory(Result<std::string> path) {
  if (!path) {
    historySaved_ = platform::HostError{path.error()};
    return {};
  }
  history_.emplace(std::move(path.value()), kHistoryLimit);
  auto entries = history_->load();
  if (!entries) {
    historySaved_ = platform::HostError{entries.error()};
    history_.reset();
    return {};
  }
  historySaved_ = history_->writable();
  return std::move(entries.value());
}

void LineEditor::remember(const std::string& line) {
  if (line.empty()) return;
  rememberInMemory(line);
  if (!history_) return;
  if (auto status = history_->append(line); !status) writeError(status.error() + "\n");
}

}  // namespace mora::platform
