#include "platform/win32/rules/key_decoding.h"

#include "core/utf8.h"
#include "platform/line_editor.h"

namespace mora::platform::win32 {
namespace {

constexpr uint32_t kAlt = kRightAltPressed | kLeftAltPressed;
constexpr uint32_t kCtrl = kRightCtrlPressed | kLeftCtrlPressed;
constexpr char32_t kDelete = 0x7F;

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::optional<EditCommand> navigationKey(uint16_t virtualKey, bool ctrl, bool alt) {
  switch (virtualKey) {
    case kVirtualKeyLeft: return ctrl ? EditCommand::BackwardWord : EditCommand::BackwardChar;
    case kVirtualKeyRight: return ctrl ? EditCommand::ForwardWord : EditCommand::ForwardChar;
    case kVirtualKeyUp: return EditCommand::PreviousHistory;
    case kVirtualKeyDown: return EditCommand::NextHistory;
    case kVirtualKeyHome: return EditCommand::StartOfLine;
    case kVirtualKeyEnd: return EditCommand::EndOfLine;
    case kVirtualKeyDelete: return ctrl ? EditCommand::KillWordForward : EditCommand::DeleteForward;
    case kVirtualKeyBack:
      return ctrl || alt ? EditCommand::KillWordBackward : EditCommand::DeleteBackward;
    default: return std::nullopt;
  }
}

// Alt with a letter, as the line editor of the POSIX host binds it.
std::optional<EditCommand> altLetter(char32_t c) {
  switch (c | 0x20) {
    case 'b': return EditCommand::BackwardWord;
    case 'f': return EditCommand::ForwardWord;
    case 'd': return EditCommand::KillWordForward;
    case 'p': return EditCommand::SearchBackward;
    case 'n': return EditCommand::SearchForward;
    default: return std::nullopt;
  }
}

std::optional<EditCommand> controlCharacter(char32_t c) {
  switch (c) {
    case 'A' & 0x1f: return EditCommand::StartOfLine;
    case 'B' & 0x1f: return EditCommand::BackwardChar;
    case 'C' & 0x1f: return EditCommand::Interrupt;
    case 'D' & 0x1f: return EditCommand::EndOrDeleteForward;
    case 'E' & 0x1f: return EditCommand::EndOfLine;
    case 'F' & 0x1f: return EditCommand::ForwardChar;
    case 'G' & 0x1f: return EditCommand::Abort;
    case 'H' & 0x1f: return EditCommand::DeleteBackward;
    case 'I' & 0x1f: return EditCommand::Complete;
    case 'J' & 0x1f: return EditCommand::Accept;
    case 'K' & 0x1f: return EditCommand::KillToEnd;
    case 'L' & 0x1f: return EditCommand::ClearScreen;
    case 'M' & 0x1f: return EditCommand::Accept;
    case 'N' & 0x1f: return EditCommand::NextHistory;
    case 'P' & 0x1f: return EditCommand::PreviousHistory;
    case 'R' & 0x1f: return EditCommand::SearchBackward;
    case 'S' & 0x1f: return EditCommand::SearchForward;
    case 'U' & 0x1f: return EditCommand::KillToStart;
    case 'W' & 0x1f: return EditCommand::KillBlankWordBackward;
    case 'Y' & 0x1f: return EditCommand::Yank;
    case kDelete: return EditCommand::KillWordBackward;  // Ctrl+Backspace
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<char32_t> KeyDecoder::character(char16_t unit) {
  const char16_t high = pendingHigh_;
  pendingHigh_ = 0;
  if (isHighSurrogate(unit)) {
    pendingHigh_ = unit;
    return std::nullopt;
  }
  if (isLowSurrogate(unit)) {
    if (high == 0) return kReplacementChar;
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
  }
  return unit;
}

// A character composed on the numeric keypad with Alt held comes with the Alt key's release.
// AltGr is Ctrl and Alt together and types characters, so only Alt without Ctrl makes the
// editor's Alt keys.
std::optional<EditKey> KeyDecoder::decode(const ConsoleKey& key) {
  const bool composed = !key.down && key.virtualKey == kVirtualKeyMenu && key.unit != 0;
  if (!key.down && !composed) return std::nullopt;
  const bool ctrl = (key.modifiers & kCtrl) != 0;
  const bool alt = (key.modifiers & kAlt) != 0 && !ctrl;
  if (key.unit == 0) {
    const auto command = navigationKey(key.virtualKey, ctrl, alt);
    if (!command) return std::nullopt;
    return EditKey{*command};
  }
  const std::optional<char32_t> c = character(key.unit);
  if (!c || !filterInput(*c).keep) return std::nullopt;
  if (key.virtualKey == kVirtualKeyBack || key.virtualKey == kVirtualKeyDelete) {
    return EditKey{*navigationKey(key.virtualKey, ctrl, alt), *c};
  }
  if (alt && !composed) {
    const auto command = altLetter(*c);
    if (!command) return std::nullopt;
    return EditKey{*command, *c};
  }
  if (*c < 0x20 || *c == kDelete) {
    const auto command = controlCharacter(*c);
    if (!command) return std::nullopt;
    return EditKey{*command, *c};
  }
  return EditKey{EditCommand::Insert, *c};
}

}  // namespace mora::platform::win32
