#include "core/runtime/interpreter/definition.h"

#include <stdexcept>

#include "core/parser/parser.h"
#include "core/utf8.h"

namespace mora {

DefinitionCode::DefinitionCode(const Node& defNode) : bodyNode_(defNode.A) {
  params_.reserve(defNode.TL.size());
  for (const TokenRef& p : defNode.TL) params_.push_back(p->nameId());
}

DefinitionCode::DefinitionCode(const std::vector<std::string>& params, const char* bodySource)
    : bodySource_(bodySource) {
  params_.reserve(params.size());
  for (const std::string& p : params) params_.push_back(internName(p));
}

void DefinitionCode::prepareBody() const {
  if (!bodyNode_) {
    ParseResult parsed = Parse(fromUtf8(bodySource_));
    // The sources are the shell's own, each checked by a test to parse.
    if (!parsed) {
      throw std::logic_error("a built-in definition does not parse: " + parsed.error().msg);
    }
    bodyNode_ = std::move(parsed.value());
  }
  body_ = compileBody(*bodyNode_);
}

}  // namespace mora
