#include "platform/line_completion.h"

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/win32/completion_lookup.h"
#include "platform/win32/editor_state.h"

namespace mora::platform {
namespace {

win32::EditorState& editor = win32::editorState;

// A directory that cannot be read offers nothing.
std::vector<win32::CompletionCandidate> fileNames(std::string_view word) {
  const PathParts parts = splitPath(word);
  auto listed = listDirectory(parts.dir.empty() ? "." : parts.dir);
  if (!listed) return {};
  std::vector<win32::DirectoryEntry> entries;
  for (const FileInfo& info : listed.value()) entries.push_back({info.name, info.isDir});
  return win32::fileCandidates(word, entries);
}

}  // namespace

LineCompletion::LineCompletion(std::string wordBreaks, CompletionSource source) {
  editor.wordBreaks = std::move(wordBreaks);
  editor.completionSource = std::move(source);
}

LineCompletion::~LineCompletion() {
  editor.completionSource = nullptr;
  editor.wordBreaks = win32::kDefaultWordBreaks;
}

namespace win32 {

CompletionMatches lookUpCompletions(std::string_view lineBeforeCursor) {
  CompletionMatches matches;
  matches.start = completionWordStart(lineBeforeCursor, editor.wordBreaks);
  const std::string_view word = lineBeforeCursor.substr(matches.start);
  if (editor.completionSource) {
    if (auto names = editor.completionSource(lineBeforeCursor, matches.start)) {
      for (std::string& name : *names) matches.candidates.push_back({name, name, false});
      return matches;
    }
  }
  matches.candidates = fileNames(word);
  matches.ignoreCase = true;
  return matches;
}

}  // namespace win32
}  // namespace mora::platform
