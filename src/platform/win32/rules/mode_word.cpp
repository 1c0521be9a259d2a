#include "platform/win32/rules/mode_word.h"

#include "platform/fs.h"

namespace mora::platform::win32 {

namespace {

uint32_t reparseBits(uint32_t tag) {
  switch (tag) {
    case kReparseTagSymlink: return kModeSymlink;
    case kReparseTagAfUnix: return kModeSocket;
    case kReparseTagDedup: return 0;
    default: return kModeIrregular;
  }
}

}  // namespace

uint32_t modeWord(uint32_t attributes, uint32_t reparseTag, FileType type) {
  uint32_t word = attributes & kAttributeReadOnly ? 0444 : 0666;
  const bool reparse = attributes & kAttributeReparsePoint;
  if (!reparse || !(reparseTag & kReparseTagNameSurrogate)) {
    if (attributes & kAttributeDirectory) word |= kModeDir | 0111;
    if (type == FileType::Char) word |= kModeDevice | kModeCharDevice;
    if (type == FileType::Pipe) word |= kModeNamedPipe;
  }
  if (reparse) word |= reparseBits(reparseTag);
  return word;
}

}  // namespace mora::platform::win32
