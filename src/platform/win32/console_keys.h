// The keys typed at a console, one input record at a time, as the line editor's commands
// (rules/key_decoding.h). Used inside the Windows layer only.
#pragma once

#include <windows.h>

#include "platform/win32/rules/key_decoding.h"

namespace mora::platform::win32 {

class ConsoleKeys {
 public:
  explicit ConsoleKeys(HANDLE input) : input_(input) {}

  enum class Kind { Key, Resized, Ignored, Failed };
  struct Event {
    Kind kind;
    EditKey key{EditCommand::Abort};
  };

  // Waits for the next input record; a key held down long enough to repeat counts as many
  // keys. Failed once the console has gone.
  Event next();

  // Whether more input is waiting, so drawing can wait until the keys pasted or typed ahead
  // have all been taken.
  bool pending() const;

 private:
  HANDLE input_;
  KeyDecoder decoder_;
  EditKey repeated_{EditCommand::Abort};
  WORD repeatsLeft_ = 0;
};

}  // namespace mora::platform::win32
