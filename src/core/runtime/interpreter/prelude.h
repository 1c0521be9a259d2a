// The prelude: definitions and run-time aliases written in the language itself, which the
// first state makes.
#pragma once

#include <array>
#include <span>

namespace mora {

class State;

// One statement of the prelude: the definition of `name`, with up to two parameters and its
// body (the source between the braces), or, with a target instead of a body, the run-time
// alias `name` of `target`.
struct PreludeStatement {
  const char* name;
  std::array<const char*, 2> params{};
  const char* body = nullptr;
  const char* target = nullptr;
};

// The statements in the order they are made.
std::span<const PreludeStatement> preludeStatements();

// Makes the prelude's definitions and aliases in the state. A definition's body is parsed when
// the definition is first called: most runs call none of them.
void installPrelude(State& st);

}  // namespace mora
