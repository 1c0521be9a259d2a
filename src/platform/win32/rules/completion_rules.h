// What Tab does in the console line editor, as text. The word before the cursor begins after
// the last word-break character; its candidates come from the shell's completion source, or
// are file names (compared ignoring letter case, as Windows names are). One candidate
// replaces the word, followed by a blank (a directory by its separator instead); several
// replace it by what they all begin with, and a second Tab lists them in columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mora::platform::win32 {

struct CompletionCandidate {
  std::string word;   // what the word becomes
  std::string shown;  // what a listing shows: for a file its name alone, '\' after a directory's
  bool directory = false;
};

struct CompletionMatches {
  size_t start = 0;  // byte where the word begins in the line
  std::vector<CompletionCandidate> candidates;
  bool ignoreCase = false;
};

struct DirectoryEntry {
  std::string name;
  bool directory;
};

// The byte after the last of `wordBreaks` in `line`, 0 when there is none.
size_t completionWordStart(std::string_view line, std::string_view wordBreaks);

// The file names of `entries` (the directory named by the word's directory part, in order)
// that begin with the word's last element, ignoring case; a directory ends in '\'.
std::vector<CompletionCandidate> fileCandidates(std::string_view word,
                                                const std::vector<DirectoryEntry>& entries);

// What the word becomes on Tab: the one candidate with its blank, or the beginning all share
// (the first candidate's spelling of it when case is ignored). Empty without candidates.
std::string completedWord(const CompletionMatches& matches);

// The candidates' shown texts in columns as wide as the longest and two blanks, sorted down
// the columns, in rows of at most `width` columns; each row ends in a line feed.
std::string completionListing(const std::vector<CompletionCandidate>& candidates, size_t width);

}  // namespace mora::platform::win32
