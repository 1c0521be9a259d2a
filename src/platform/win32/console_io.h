// Text to and from a Windows console. A console takes and gives UTF-16 text whatever its code
// pages are, so the shell's UTF-8 goes through the wide console calls. Used inside the Windows
// layer only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/fd_io.h"

namespace mora::platform::win32 {

// Whether the handle is a console's input or screen buffer: the mode query fails for a file, a
// pipe or a device.
bool isConsole(HANDLE handle);

// The C runtime descriptor's handle, or INVALID_HANDLE_VALUE.
HANDLE handleOf(int fd);

// Writes UTF-8 text to a console screen buffer. A sequence cut off at the end of one write is
// kept back and completed by the next, so text written in pieces shows whole.
class ConsoleWriter {
 public:
  explicit ConsoleWriter(HANDLE console) : console_(console) {}
  IoStatus write(std::string_view text);

 private:
  HANDLE console_;
  std::string unfinished_;  // the first bytes of a sequence the next write completes
};

// One read of at most `size` bytes of a console's input, in its line mode: a line as UTF-8, with
// the carriage return and line feed the console ends it with. A line the console gives that
// begins with Ctrl+Z is the end of input, as Windows programs read a console. What one line
// holds beyond `size` is given by the next reads. Gives the bytes read, 0 at end of input.
Result<size_t, IoError> readConsole(HANDLE console, char* buffer, size_t size);

}  // namespace mora::platform::win32
