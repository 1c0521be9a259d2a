/*
 * Creates and destroys nodes where ResolvedName, which unique_ptr must delete, is complete.
 */
#include "core/ast/node.h"

#include "core/runtime/call.h"
#include "core/runtime/value.h"

namespace mora {

Node::Node(NodeTag tag) : Tag(tag) {}

Node::~Node() = default;

}  // namespace mora
