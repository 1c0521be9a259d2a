#include "platform/win32/rules/line_session.h"

#include <algorithm>

#include "core/utf8.h"

namespace mora::platform::win32 {
namespace {

// The code points before byte `offset` of `text`.
size_t codePointsBefore(std::string_view text, size_t offset) {
  return countCodePoints(text.substr(0, offset));
}

bool answersYes(const EditKey& key) {
  return key.command == EditCommand::Insert &&
         (key.character == U'y' || key.character == U'Y' || key.character == U' ');
}

}  // namespace

LineSession::LineSession(std::string prompt, std::vector<std::string> history,
                         CompletionLookup lookup, EditorMemory& memory, size_t screenWidth)
    : prompt_(fromUtf8(prompt)),
      history_(std::move(history)),
      lookup_(std::move(lookup)),
      memory_(memory),
      screenWidth_(std::max<size_t>(screenWidth, 2)) {}

std::string LineSession::text() const { return toUtf8(buffer_.text()); }

LineView LineSession::view() const {
  if (listingAsked_) {
    const std::string question =
        "Display all " + std::to_string(listingAsked_->size()) + " possibilities? (y or n)";
    return {fromUtf8(question), {}, 0};
  }
  if (!search_) return {prompt_, buffer_.text(), buffer_.cursor()};
  const std::u32string label = fromUtf8(search_->label());
  const auto match = search_->match();
  if (!match) return {label, buffer_.text(), buffer_.cursor()};
  const std::string& entry = history_.entries()[match->index];
  return {label, fromUtf8(entry), codePointsBefore(entry, match->offset)};
}

std::optional<ReadEnd> LineSession::handle(const EditKey& key) {
  if (listingAsked_) {
    answerListingQuestion(key);
    return std::nullopt;
  }
  if (search_) return searchKey(key);
  const bool tab = key.command == EditCommand::Complete;
  if (!tab) tabChangedNothing_ = false;
  return edit(key);
}

void LineSession::answerListingQuestion(const EditKey& key) {
  std::vector<CompletionCandidate> candidates = std::move(*listingAsked_);
  listingAsked_.reset();
  message_ = answersYes(key) ? completionListing(candidates, screenWidth_ - 1) : "";
}

// Enter runs the match; Ctrl+G and Ctrl+C give the line back as it was; any other key ends
// the search with its match in the line and then does what it does.
std::optional<ReadEnd> LineSession::searchKey(const EditKey& key) {
  switch (key.command) {
    case EditCommand::SearchBackward: search_->repeat(-1); return std::nullopt;
    case EditCommand::SearchForward: search_->repeat(1); return std::nullopt;
    case EditCommand::DeleteBackward: search_->shorten(); return std::nullopt;
    case EditCommand::Insert:
      search_->extend(toUtf8(std::u32string(1, key.character)));
      return std::nullopt;
    case EditCommand::Abort:
    case EditCommand::Interrupt: finishSearch(false); return std::nullopt;
    default: finishSearch(true); return handle(key);
  }
}

std::optional<ReadEnd> LineSession::edit(const EditKey& key) {
  switch (key.command) {
    case EditCommand::Insert: buffer_.insert(std::u32string(1, key.character)); break;
    case EditCommand::Accept: return ReadEnd::Line;
    case EditCommand::Interrupt: return ReadEnd::Interrupt;
    case EditCommand::EndOrDeleteForward:
      if (buffer_.empty()) return ReadEnd::EndOfInput;
      buffer_.deleteForward();
      break;
    case EditCommand::Abort: break;
    case EditCommand::BackwardChar: buffer_.backwardChar(); break;
    case EditCommand::ForwardChar: buffer_.forwardChar(); break;
    case EditCommand::BackwardWord: buffer_.backwardWord(); break;
    case EditCommand::ForwardWord: buffer_.forwardWord(); break;
    case EditCommand::StartOfLine: buffer_.toStart(); break;
    case EditCommand::EndOfLine: buffer_.toEnd(); break;
    case EditCommand::DeleteBackward: buffer_.deleteBackward(); break;
    case EditCommand::DeleteForward: buffer_.deleteForward(); break;
    case EditCommand::KillToEnd: kill(buffer_.killToEnd()); break;
    case EditCommand::KillToStart: kill(buffer_.killToStart()); break;
    case EditCommand::KillBlankWordBackward: kill(buffer_.killBlankWordBackward()); break;
    case EditCommand::KillWordBackward: kill(buffer_.killWordBackward()); break;
    case EditCommand::KillWordForward: kill(buffer_.killWordForward()); break;
    case EditCommand::Yank: buffer_.insert(memory_.killed); break;
    case EditCommand::PreviousHistory: showHistory(history_.older(text())); break;
    case EditCommand::NextHistory: showHistory(history_.newer(text())); break;
    case EditCommand::SearchBackward: startSearch(-1); break;
    case EditCommand::SearchForward: startSearch(1); break;
    case EditCommand::Complete: complete(); break;
    case EditCommand::ClearScreen: clearScreen_ = true; break;
  }
  return std::nullopt;
}

// Deleting nothing keeps what was deleted before.
void LineSession::kill(std::u32string text) {
  if (!text.empty()) memory_.killed = std::move(text);
}

void LineSession::showHistory(std::optional<std::string> entry) {
  if (entry) buffer_.assign(fromUtf8(*entry));
}

// The entry shown keeps its edits in the history searched, as moving away from it would.
void LineSession::startSearch(int step) {
  (void)history_.moveTo(history_.position(), text());
  search_.emplace(history_.entries(), step, memory_.previousQuery);
}

void LineSession::finishSearch(bool keepMatch) {
  const auto match = search_->match();
  if (!search_->query().empty()) memory_.previousQuery = search_->query();
  search_.reset();
  if (!keepMatch || !match) return;
  const std::string entry = history_.moveTo(match->index, text()).value_or("");
  buffer_.assign(fromUtf8(entry), codePointsBefore(entry, match->offset));
}

// A Tab that completes nothing more lists the candidates when it follows one that did not
// either, as readline does.
void LineSession::complete() {
  const std::u32string_view line = buffer_.text();
  const std::string before = toUtf8(line.substr(0, buffer_.cursor()));
  CompletionMatches matches = lookup_(before);
  const std::string typed = before.substr(std::min(matches.start, before.size()));
  const std::string word = completedWord(matches);
  // Case ignored, the common beginning may be spelt differently, but it is never shorter.
  const bool grows = countCodePoints(word) >= countCodePoints(typed);
  if (!matches.candidates.empty() && word != typed && grows) {
    buffer_.replaceBeforeCursor(codePointsBefore(before, matches.start), fromUtf8(word));
    tabChangedNothing_ = false;
    return;
  }
  if (tabChangedNothing_ && matches.candidates.size() > 1) list(std::move(matches.candidates));
  tabChangedNothing_ = true;
}

void LineSession::list(std::vector<CompletionCandidate> candidates) {
  if (candidates.size() >= kListingQuestionFrom) {
    listingAsked_ = std::move(candidates);
    message_ = "";
    return;
  }
  message_ = completionListing(candidates, screenWidth_ - 1);
}

}  // namespace mora::platform::win32
