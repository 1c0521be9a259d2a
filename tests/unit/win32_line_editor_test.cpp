// The pure parts of the Windows console line editor: the layout of a line on the screen, the
// line buffer's editing, the keys, and whole reads of a line driven key by key.
#include <gtest/gtest.h>

#include "core/utf8.h"
#include "platform/win32/rules/completion_rules.h"
#include "platform/win32/rules/key_decoding.h"
#include "platform/win32/rules/line_buffer.h"
#include "platform/win32/rules/line_layout.h"
#include "platform/win32/rules/line_session.h"

namespace mora::platform::win32 {
namespace {

using Rows = std::vector<ScreenRow>;

struct LayoutCase {
  std::u32string prompt, line;
  size_t cursor, origin, width;
  Rows rows;
  ScreenPoint cursorAt, end;
};

TEST(Win32LineLayout, WrapsAtTheWidthAndKeepsWideAndCombiningCharactersInTheirColumns) {
  const LayoutCase cases[] = {
      {U"> ", U"abc", 1, 0, 10, {{0, U"> abc"}}, {0, 3}, {0, 5}},
      // A full row puts the end, and a cursor there, on the next row.
      {U"> ", U"abcdefgh", 8, 0, 10, {{0, U"> abcdefgh"}}, {1, 0}, {1, 0}},
      {U"> ", U"abcdefghij", 9, 0, 10, {{0, U"> abcdefgh"}, {0, U"ij"}}, {1, 1}, {1, 2}},
      // A wide character never straddles two rows: the last column stays empty.
      {U"123456789", U"中x", 0, 0, 10, {{0, U"123456789"}, {0, U"中x"}}, {1, 0}, {1, 3}},
      {U"> ", U"中文字", 1, 0, 10, {{0, U"> 中文字"}}, {0, 4}, {0, 8}},
      // A combining mark takes no column and is drawn with its letter.
      {U"> ", U"e\u0301x", 2, 0, 10, {{0, U"> e\u0301x"}}, {0, 3}, {0, 4}},
      // Controls show in caret notation, two columns.
      {U"",
       U"a\x01"
       U"b\x7f",
       4,
       0,
       10,
       {{0, U"a^Ab^?"}},
       {0, 6},
       {0, 6}},
      // The prompt begins where earlier output left the cursor, and may hold line feeds.
      {U"> ", U"abcd", 4, 6, 10, {{6, U"> ab"}, {0, U"cd"}}, {1, 2}, {1, 2}},
      {U"top\n> ", U"x", 0, 0, 10, {{0, U"top"}, {0, U"> x"}}, {1, 2}, {1, 3}},
  };
  for (const LayoutCase& c : cases) {
    const LineLayout layout = layOutLine(c.prompt, c.line, c.cursor, c.origin, c.width);
    const std::string name = toUtf8(c.prompt + U"|" + c.line);
    EXPECT_EQ(layout.rows, c.rows) << name;
    EXPECT_EQ(layout.cursor, c.cursorAt) << name;
    EXPECT_EQ(layout.end, c.end) << name;
  }
}

// The text and cursor after one operation on a line; '|' marks the cursor in both.
struct EditCase {
  std::u32string before;
  void (*edit)(LineBuffer&);
  std::u32string after;
  std::u32string removed = U"";
};

LineBuffer bufferOf(const std::u32string& marked) {
  LineBuffer buffer;
  const size_t bar = marked.find(U'|');
  buffer.assign(marked.substr(0, bar) + marked.substr(bar + 1), bar);
  return buffer;
}

std::string withCursor(std::u32string_view text, size_t cursor) {
  return toUtf8(text.substr(0, cursor)) + "|" + toUtf8(text.substr(cursor));
}

std::string marked(const LineBuffer& buffer) { return withCursor(buffer.text(), buffer.cursor()); }

std::u32string lastRemoved;

TEST(Win32LineBuffer, EditsByCharacterWordAndLine) {
  const EditCase cases[] = {
      {U"ab|c", [](LineBuffer& b) { b.insert(U"中"); }, U"ab中|c"},
      {U"中|文字", [](LineBuffer& b) { b.insert(U"X"); }, U"中X|文字"},
      // The cursor steps over a letter and its combining marks together.
      {U"e\u0301\u0302|x", [](LineBuffer& b) { b.backwardChar(); }, U"|e\u0301\u0302x"},
      {U"|e\u0301x", [](LineBuffer& b) { b.forwardChar(); }, U"e\u0301|x"},
      {U"ae\u0301|x", [](LineBuffer& b) { b.deleteBackward(); }, U"a|x"},
      {U"a|e\u0301x", [](LineBuffer& b) { b.deleteForward(); }, U"a|x"},
      {U"|", [](LineBuffer& b) { b.deleteBackward(); }, U"|"},
      {U"echo foo-bar|", [](LineBuffer& b) { b.backwardWord(); }, U"echo foo-|bar"},
      {U"echo |foo-bar", [](LineBuffer& b) { b.forwardWord(); }, U"echo foo|-bar"},
      {U"ab|cd", [](LineBuffer& b) { b.toStart(); }, U"|abcd"},
      {U"ab|cd", [](LineBuffer& b) { b.toEnd(); }, U"abcd|"},
      {U"ab|cd", [](LineBuffer& b) { lastRemoved = b.killToEnd(); }, U"ab|", U"cd"},
      {U"ab|cd", [](LineBuffer& b) { lastRemoved = b.killToStart(); }, U"|cd", U"ab"},
      {U"ls foo-bar  |x", [](LineBuffer& b) { lastRemoved = b.killBlankWordBackward(); }, U"ls |x",
       U"foo-bar  "},
      {U"ls foo-bar|", [](LineBuffer& b) { lastRemoved = b.killWordBackward(); }, U"ls foo-|",
       U"bar"},
      {U"ls| foo-bar", [](LineBuffer& b) { lastRemoved = b.killWordForward(); }, U"ls|-bar",
       U" foo"},
      {U"Get-L|", [](LineBuffer& b) { b.replaceBeforeCursor(0, U"Get-Length "); }, U"Get-Length |"},
  };
  for (const EditCase& c : cases) {
    LineBuffer buffer = bufferOf(c.before);
    lastRemoved.clear();
    c.edit(buffer);
    EXPECT_EQ(marked(buffer), toUtf8(c.after)) << toUtf8(c.before);
    EXPECT_EQ(toUtf8(lastRemoved), toUtf8(c.removed)) << toUtf8(c.before);
  }
}

TEST(Win32LineBuffer, ACursorGivenInsideACharacterStandsBeforeIt) {
  LineBuffer buffer;
  buffer.assign(U"ae\u0301x", 2);
  EXPECT_EQ(buffer.cursor(), 1u);
}

constexpr uint32_t kCtrl = kLeftCtrlPressed;
constexpr uint32_t kAlt = kLeftAltPressed;
constexpr uint32_t kShift = 0x10;  // SHIFT_PRESSED

ConsoleKey pressed(char16_t unit, uint32_t modifiers = 0, uint16_t virtualKey = 0) {
  return {true, virtualKey, unit, modifiers};
}

TEST(Win32Keys, WhatEachKeyAsksFor) {
  struct Case {
    ConsoleKey key;
    std::optional<EditKey> expected;
  };
  const Case cases[] = {
      {pressed(u'a'), EditKey{EditCommand::Insert, U'a'}},
      {pressed(u'中'), EditKey{EditCommand::Insert, U'中'}},
      {pressed(1, kCtrl, 'A'), EditKey{EditCommand::StartOfLine, 1}},
      {pressed(3, kCtrl, 'C'), EditKey{EditCommand::Interrupt, 3}},
      {pressed(4, kCtrl, 'D'), EditKey{EditCommand::EndOrDeleteForward, 4}},
      {pressed(18, kCtrl, 'R'), EditKey{EditCommand::SearchBackward, 18}},
      {pressed(19, kCtrl, 'S'), EditKey{EditCommand::SearchForward, 19}},
      {pressed(23, kCtrl, 'W'), EditKey{EditCommand::KillBlankWordBackward, 23}},
      {pressed(u'\r', 0, 0x0D), EditKey{EditCommand::Accept, U'\r'}},
      {pressed(u'\t', 0, 0x09), EditKey{EditCommand::Complete, U'\t'}},
      {pressed(0, 0, kVirtualKeyLeft), EditKey{EditCommand::BackwardChar}},
      {pressed(0, kCtrl, kVirtualKeyLeft), EditKey{EditCommand::BackwardWord}},
      {pressed(0, kCtrl, kVirtualKeyRight), EditKey{EditCommand::ForwardWord}},
      {pressed(0, 0, kVirtualKeyUp), EditKey{EditCommand::PreviousHistory}},
      {pressed(0, 0, kVirtualKeyHome), EditKey{EditCommand::StartOfLine}},
      {pressed(0, 0, kVirtualKeyDelete), EditKey{EditCommand::DeleteForward}},
      {pressed(8, 0, kVirtualKeyBack), EditKey{EditCommand::DeleteBackward, 8}},
      {pressed(0x7F, kCtrl, kVirtualKeyBack), EditKey{EditCommand::KillWordBackward, 0x7F}},
      // Alt+Backspace as wine gives it.
      {pressed(0x7F, kCtrl | kAlt, kVirtualKeyBack), EditKey{EditCommand::KillWordBackward, 0x7F}},
      {pressed(u'b', kAlt, 'B'), EditKey{EditCommand::BackwardWord, U'b'}},
      {pressed(u'P', kAlt | kShift, 'P'), EditKey{EditCommand::SearchBackward, U'P'}},
      {pressed(u'x', kAlt, 'X'), std::nullopt},
      // AltGr is Ctrl and Alt together: it types.
      {pressed(u'@', kCtrl | kRightAltPressed, 'Q'), EditKey{EditCommand::Insert, U'@'}},
      {pressed(26, kCtrl, 'Z'), std::nullopt},  // the input filter drops Ctrl+Z
      {{false, 'A', u'a', 0}, std::nullopt},    // a key released
      {pressed(0, kCtrl, 0x11), std::nullopt},  // Ctrl alone
      // Composed on the numeric keypad: the character comes as Alt is released.
      {{false, kVirtualKeyMenu, u'é', 0}, EditKey{EditCommand::Insert, U'é'}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.decode(c.key), c.expected)
        << c.key.virtualKey << " " << static_cast<int>(c.key.unit) << " " << c.key.modifiers;
  }
}

TEST(Win32Keys, ASurrogatePairIsOneCharacter) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.decode(pressed(0xD83D)), std::nullopt);
  EXPECT_EQ(decoder.decode(pressed(0xDE00)), (EditKey{EditCommand::Insert, U'\U0001F600'}));
  EXPECT_EQ(decoder.decode(pressed(0xDE00)), (EditKey{EditCommand::Insert, kReplacementChar}));
}

// A read of one line, driven by keys.
class Session : public ::testing::Test {
 protected:
  LineSession start(std::vector<std::string> history = {}, CompletionLookup lookup = nullptr) {
    if (!lookup) lookup = [](std::string_view) { return CompletionMatches{}; };
    return LineSession("> ", std::move(history), std::move(lookup), memory, 40);
  }

  static std::optional<ReadEnd> press(LineSession& s, EditCommand command, char32_t c = 0) {
    return s.handle({command, c});
  }

  static std::optional<ReadEnd> type(LineSession& s, std::u32string_view text) {
    std::optional<ReadEnd> end;
    for (char32_t c : text) end = press(s, EditCommand::Insert, c);
    return end;
  }

  static std::string shown(const LineSession& s) {
    const LineView v = s.view();
    return toUtf8(v.prompt) + withCursor(v.text, v.cursor);
  }

  EditorMemory memory;
};

TEST_F(Session, AWideCharacterLineEditedInTheMiddle) {
  LineSession s = start();
  type(s, U"echo 中文字");
  press(s, EditCommand::BackwardChar);
  press(s, EditCommand::BackwardChar);
  type(s, U"X");
  EXPECT_EQ(shown(s), "> echo 中X|文字");
  EXPECT_EQ(press(s, EditCommand::Accept), ReadEnd::Line);
  EXPECT_EQ(s.text(), "echo 中X文字");
}

TEST_F(Session, InterruptKeepsTheTextAndEndOfInputComesOnlyOnAnEmptyLine) {
  LineSession s = start();
  type(s, U"abc");
  press(s, EditCommand::StartOfLine);
  EXPECT_EQ(press(s, EditCommand::EndOrDeleteForward), std::nullopt);  // deletes the "a"
  EXPECT_EQ(press(s, EditCommand::Interrupt), ReadEnd::Interrupt);
  EXPECT_EQ(s.text(), "bc");
  LineSession empty = start();
  EXPECT_EQ(press(empty, EditCommand::EndOrDeleteForward), ReadEnd::EndOfInput);
}

TEST_F(Session, HistoryKeepsEditsWhileTheLineIsReadAndComesBackToTheTypedLine) {
  LineSession s = start({"first", "second"});
  type(s, U"typed");
  press(s, EditCommand::PreviousHistory);
  EXPECT_EQ(shown(s), "> second|");
  press(s, EditCommand::DeleteBackward);
  press(s, EditCommand::PreviousHistory);
  press(s, EditCommand::PreviousHistory);  // nothing older
  EXPECT_EQ(shown(s), "> first|");
  press(s, EditCommand::NextHistory);
  EXPECT_EQ(shown(s), "> secon|");
  press(s, EditCommand::NextHistory);
  press(s, EditCommand::NextHistory);  // nothing newer
  EXPECT_EQ(shown(s), "> typed|");
}

TEST_F(Session, SearchIgnoresCaseBothWaysAndEnterRunsTheMatch) {
  LineSession s = start({"Add 11 22", "Add 5 5"});
  press(s, EditCommand::SearchBackward);
  EXPECT_EQ(shown(s), "(reverse-i-search)`': |");
  type(s, U"aDD 1");
  EXPECT_EQ(shown(s), "(reverse-i-search)`aDD 1': |Add 11 22");
  type(s, U"9");
  EXPECT_EQ(shown(s), "(failed reverse-i-search)`aDD 19': |Add 11 22");
  press(s, EditCommand::DeleteBackward);
  EXPECT_EQ(press(s, EditCommand::Accept), ReadEnd::Line);
  EXPECT_EQ(s.text(), "Add 11 22");

  LineSession forward = start({"Add 1 100", "Add 2 100", "Add 3 5"});
  press(forward, EditCommand::SearchBackward);
  type(forward, U"100");
  press(forward, EditCommand::SearchBackward);
  EXPECT_EQ(shown(forward), "(reverse-i-search)`100': Add 1 |100");
  press(forward, EditCommand::SearchForward);
  EXPECT_EQ(shown(forward), "(i-search)`100': Add 2 |100");
  EXPECT_EQ(press(forward, EditCommand::Accept), ReadEnd::Line);
  EXPECT_EQ(forward.text(), "Add 2 100");
}

TEST_F(Session, SearchGivenUpKeepsTheLineAndAnyOtherKeyEditsTheMatch) {
  LineSession s = start({"Add 8 8", "Say hi"});
  type(s, U"Add 1 1");
  press(s, EditCommand::SearchBackward);
  type(s, U"8 8");
  press(s, EditCommand::Abort);
  EXPECT_EQ(shown(s), "> Add 1 1|");
  press(s, EditCommand::SearchBackward);
  type(s, U"SAY");
  press(s, EditCommand::EndOfLine);
  type(s, U"!");
  EXPECT_EQ(shown(s), "> Say hi!|");
  // Up goes on from the entry found.
  press(s, EditCommand::PreviousHistory);
  EXPECT_EQ(shown(s), "> Add 8 8|");
}

TEST_F(Session, TheSameSearchKeyAtOnceLooksForTheLastSearchText) {
  {
    LineSession s = start({"Get-Date", "echo x"});
    press(s, EditCommand::SearchBackward);
    type(s, U"date");
    press(s, EditCommand::Interrupt);  // gives the search up, the read goes on
    EXPECT_EQ(shown(s), "> |");
  }
  LineSession s = start({"Get-Date", "echo x"});
  press(s, EditCommand::SearchBackward);
  press(s, EditCommand::SearchBackward);
  EXPECT_EQ(shown(s), "(reverse-i-search)`date': Get-|Date");
}

TEST_F(Session, KilledTextComesBackWithYank) {
  LineSession s = start();
  type(s, U"echo one two");
  press(s, EditCommand::KillBlankWordBackward);
  press(s, EditCommand::StartOfLine);
  press(s, EditCommand::Yank);
  EXPECT_EQ(shown(s), "> two|echo one ");
}

CompletionLookup fixedCandidates(std::vector<CompletionCandidate> candidates, bool ignoreCase) {
  return [=](std::string_view line) {
    return CompletionMatches{completionWordStart(line, " "), candidates, ignoreCase};
  };
}

TEST_F(Session, TabCompletesOneCandidateWithABlankAndADirectoryWithItsSeparator) {
  LineSession s = start({}, fixedCandidates({{"Get-Length", "Get-Length"}}, false));
  type(s, U"x Get-L");
  press(s, EditCommand::Complete);
  EXPECT_EQ(shown(s), "> x Get-Length |");
  LineSession d = start({}, fixedCandidates({{"src\\platform\\", "platform\\", true}}, true));
  type(d, U"ls SRC\\pl");
  press(d, EditCommand::Complete);
  EXPECT_EQ(shown(d), "> ls src\\platform\\|");
}

TEST_F(Session, TabCompletesTheCommonBeginningAndASecondTabLists) {
  LineSession s = start(
      {},
      fixedCandidates({{"zzchoice-one", "zzchoice-one"}, {"zzchoice-two", "zzchoice-two"}}, false));
  type(s, U"zz");
  press(s, EditCommand::Complete);
  EXPECT_EQ(shown(s), "> zzchoice-|");
  EXPECT_EQ(s.takeMessage(), std::nullopt);
  press(s, EditCommand::Complete);  // nothing more to complete: no listing yet
  EXPECT_EQ(s.takeMessage(), std::nullopt);
  press(s, EditCommand::Complete);
  EXPECT_EQ(s.takeMessage(), "zzchoice-one  zzchoice-two\n");
  EXPECT_EQ(shown(s), "> zzchoice-|");
}

TEST_F(Session, ManyCandidatesAreListedOnlyWhenTheQuestionIsAnsweredYes) {
  std::vector<CompletionCandidate> many;
  for (int i = 100; i < 100 + static_cast<int>(LineSession::kListingQuestionFrom); ++i) {
    std::string name = "c";
    name += std::to_string(i);
    many.push_back({name, name});
  }
  LineSession s = start({}, fixedCandidates(many, false));
  type(s, U"c1");
  press(s, EditCommand::Complete);
  press(s, EditCommand::Complete);
  EXPECT_EQ(s.takeMessage(), "");
  EXPECT_EQ(shown(s), "Display all 100 possibilities? (y or n)|");
  type(s, U"n");
  EXPECT_EQ(s.takeMessage(), "");
  EXPECT_EQ(shown(s), "> c1|");
  press(s, EditCommand::Complete);
  (void)s.takeMessage();
  type(s, U"y");
  EXPECT_TRUE(s.takeMessage().value_or("").starts_with("c100  c117  c134  c151  c168  c185\n"));
}

TEST(Win32Completion, FileNamesIgnoreCaseAndKeepTheDirectoryTyped) {
  const std::vector<DirectoryEntry> entries = {
      {"Readme.txt", false}, {"readLater", true}, {"other", false}};
  const auto found = fileCandidates("docs/REA", entries);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].word, "docs/Readme.txt");
  EXPECT_EQ(found[0].shown, "Readme.txt");
  EXPECT_EQ(found[1].word, "docs/readLater\\");
  EXPECT_EQ(found[1].shown, "readLater\\");
  EXPECT_TRUE(found[1].directory);
  // Case ignored, what they share is spelt as the first spells it.
  EXPECT_EQ(completedWord({0, found, true}), "docs/Read");
  EXPECT_EQ(completedWord({0, {found[1]}, true}), "docs/readLater\\");
}

TEST(Win32Completion, TheListingRunsDownTheColumns) {
  std::vector<CompletionCandidate> names;
  for (const char* n : {"a", "bb", "ccc", "d", "e"}) names.push_back({n, n});
  EXPECT_EQ(completionListing(names, 12), "a    d\nbb   e\nccc\n");
  EXPECT_EQ(completionListing(names, 1), "a\nbb\nccc\nd\ne\n");
}

TEST(Win32Completion, TheWordBeginsAfterTheLastBreak) {
  EXPECT_EQ(completionWordStart("echo (Get-L", " ("), 6u);
  EXPECT_EQ(completionWordStart("Get", " ("), 0u);
}

}  // namespace
}  // namespace mora::platform::win32
