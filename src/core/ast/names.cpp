/*
 * Turns tags into names by indexing tables expanded from the same lists as the enums, so both stay
 * in step: TokenTag 1 gives "Newline".
 */
#include "core/ast/node.h"
#include "core/ast/token.h"

namespace mora {

const char* tokenTagName(TokenTag tag) {
  static const char* const names[] = {
#define X(kind, name) name,
      MORA_TOKEN_KINDS(X)
#undef X
  };
  return names[static_cast<uint8_t>(tag)];
}

const char* nodeTagName(NodeTag tag) {
  static const char* const names[] = {
#define X(kind) #kind,
      MORA_NODE_KINDS(X)
#undef X
  };
  return names[static_cast<uint8_t>(tag)];
}

}  // namespace mora
