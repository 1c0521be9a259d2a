#include "core/runtime/interpreter/definition.h"

namespace mora {

DefinitionCode::DefinitionCode(const Node& defNode) : bodyNode_(defNode.A) {
  params_.reserve(defNode.TL.size());
  for (const TokenRef& p : defNode.TL) params_.push_back(p->nameId());
}

UserDefinition::UserDefinition(std::string name, const Node& defNode, Ref<DefinitionCode> shared)
    : code(std::move(shared)) {
  source.Name = std::move(name);
  for (const TokenRef& p : defNode.TL) source.Params.push_back(p->utf8());
  source.Body = defNode.A;
  nameValue = Value::newString(source.Name);
}

}  // namespace mora
