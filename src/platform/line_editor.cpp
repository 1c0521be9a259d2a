// What the line editors of every host share: the history file's loading.
#include "platform/line_editor.h"

namespace mora::platform {

std::vector<std::string> LineEditor::loadHistory(Result<std::string> path) {
  if (!path) {
    historyProblem_ = platform::HostError{path.error()};
    return {};
  }
  history_.emplace(std::move(path.value()), kHistoryLimit);
  auto entries = history_->load();
  if (!entries) {
    historyProblem_ = platform::HostError{entries.error()};
    history_.reset();
    return {};
  }
  historyProblem_ = history_->readOnly();
  return std::move(entries.value());
}

}  // namespace mora::platform
