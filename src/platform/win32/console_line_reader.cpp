#include "platform/win32/console_line_reader.h"

#include "platform/win32/console_keys.h"
#include "platform/win32/console_screen.h"

namespace mora::platform::win32 {
namespace {

// Brings what the session asks for onto the screen.
void show(LineSession& session, ConsoleScreen& screen) {
  if (session.takeClearScreen()) screen.clear();
  if (auto message = session.takeMessage()) screen.printBelow(*message);
  screen.draw(session.view());
}

ConsoleLine ended(ReadEnd end, LineSession& session, ConsoleScreen& screen) {
  screen.finish(session.view());
  if (end == ReadEnd::Line) screen.printBelow("");
  return {end, end == ReadEnd::EndOfInput ? std::string() : session.text()};
}

}  // namespace

ConsoleLine readConsoleLine(ConsoleLineRequest request, EditorMemory& memory) {
  ConsoleScreen screen(request.output);
  ConsoleKeys keys(request.input);
  LineSession session(std::move(request.prompt), std::move(request.history),
                      std::move(request.lookup), memory, screen.width());
  screen.draw(session.view());
  bool changed = false;
  for (;;) {
    const ConsoleKeys::Event event = keys.next();
    if (request.closed() || event.kind == ConsoleKeys::Kind::Failed) {
      return ended(ReadEnd::EndOfInput, session, screen);
    }
    if (event.kind == ConsoleKeys::Kind::Resized) changed = true;
    if (event.kind == ConsoleKeys::Kind::Key) {
      if (event.key.command == EditCommand::Interrupt) request.interruptTaken();
      if (const auto end = session.handle(event.key)) return ended(*end, session, screen);
      changed = true;
    }
    if (changed && !keys.pending()) {
      show(session, screen);
      changed = false;
    }
  }
}

}  // namespace mora::platform::win32
