#include "core/runtime/interpreter/compile.h"

#include <fmt/format.h>

#include <stdexcept>

namespace mora {

CodePtr compile(const Node& n) {
  switch (n.Tag) {
    case NodeTag::Block: return compileBlock(n);
    case NodeTag::Literal: return compileLiteral(n);
    case NodeTag::List: return compileList(n);
    case NodeTag::Call: return compileCall(n);
    case NodeTag::Pipeline: return compilePipeline(n);
    case NodeTag::Use: return compileUse(n);
    case NodeTag::If: return compileIf(n);
    case NodeTag::Foreach: return compileForeach(n);
    case NodeTag::While: return compileWhile(n);
    case NodeTag::Break: return compileBreak(n);
    case NodeTag::Continue: return compileContinue(n);
    case NodeTag::Def: return compileDef(n);
    case NodeTag::Return: return compileReturn(n);
    case NodeTag::Lambda: return compileLambda(n);
    case NodeTag::Try: return compileTry(n);
    case NodeTag::Or: return compileOr(n);
    case NodeTag::And: return compileAnd(n);
    case NodeTag::Assign: return compileAssign(n);
    case NodeTag::Not: return compileNot(n);
    case NodeTag::Add:
    case NodeTag::Sub:
    case NodeTag::Mul:
    case NodeTag::Div:
    case NodeTag::Mod:
    case NodeTag::Pow:
    case NodeTag::Concat:
    case NodeTag::Less:
    case NodeTag::Greater:
    case NodeTag::LessEq:
    case NodeTag::GreaterEq:
    case NodeTag::Eq:
    case NodeTag::NotEq: return compileOperator(n);
    // The parser puts a Spread node only among a call's arguments, whose code compiles what
    // the node holds.
    case NodeTag::Spread: break;
  }
  throw std::logic_error(fmt::format("a {} node has no compiled form", nodeTagName(n.Tag)));
}

std::vector<CodePtr> compileAll(const std::vector<NodeRef>& nodes) {
  std::vector<CodePtr> codes;
  codes.reserve(nodes.size());
  for (const NodeRef& n : nodes) codes.push_back(compile(*n));
  return codes;
}

}  // namespace mora
