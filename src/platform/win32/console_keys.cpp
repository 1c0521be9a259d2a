#include "platform/win32/console_keys.h"

namespace mora::platform::win32 {

ConsoleKeys::Event ConsoleKeys::next() {
  if (repeatsLeft_ > 0) {
    --repeatsLeft_;
    return {Kind::Key, repeated_};
  }
  INPUT_RECORD record{};
  DWORD n = 0;
  if (!::ReadConsoleInputW(input_, &record, 1, &n) || n == 0) return {Kind::Failed};
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return {Kind::Resized};
  if (record.EventType != KEY_EVENT) return {Kind::Ignored};
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  const auto decoded =
      decoder_.decode({key.bKeyDown != FALSE, key.wVirtualKeyCode,
                       static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState});
  if (!decoded) return {Kind::Ignored};
  repeated_ = *decoded;
  repeatsLeft_ = key.wRepeatCount > 1 ? key.wRepeatCount - 1 : 0;
  return {Kind::Key, *decoded};
}

bool ConsoleKeys::pending() const {
  DWORD count = 0;
  return repeatsLeft_ > 0 || (::GetNumberOfConsoleInputEvents(input_, &count) && count > 0);
}

}  // namespace mora::platform::win32
