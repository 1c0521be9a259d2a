// User and anonymous definitions as the runtime keeps them.
#pragma once

#include <string>
#include <vector>

#include "core/ast/node.h"
#include "core/rc.h"
#include "core/runtime/interpreter/code.h"
#include "core/runtime/values/value.h"

namespace mora {

// What every definition made by one `def` or lambda node shares: the parameters' slots and the
// body, compiled when it is first called (most definitions of a script, the prelude's among
// them, are never called).
class DefinitionCode : public RefCounted {
 public:
  explicit DefinitionCode(const Node& defNode);
  // A body given as source text, parsed when first called as well (the prelude's).
  DefinitionCode(const std::vector<std::string>& params, const char* bodySource);
  const std::vector<NameId>& params() const { return params_; }
  const Code& body() const {
    if (!body_) prepareBody();
    return *body_;
  }

 private:
  void prepareBody() const;
  mutable NodeRef bodyNode_;
  const char* bodySource_ = nullptr;
  std::vector<NameId> params_;
  mutable CodePtr body_;
};

// One definition: its name, what it shares with the definitions of the same node, and its
// name as the value its calls bind to $me (string values never change, so calls share it).
struct UserDefinition : RefCounted {
  std::string name;
  Ref<DefinitionCode> code;
  ValueRef nameValue;

  UserDefinition(std::string definedName, Ref<DefinitionCode> shared)
      : name(std::move(definedName)), code(std::move(shared)), nameValue(Value::newString(name)) {}
};

using UserDefinitionRef = Ref<UserDefinition>;

}  // namespace mora
