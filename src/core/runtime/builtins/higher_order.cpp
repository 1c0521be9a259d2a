// Higher-order commands: calling, folding, mapping and filtering with a named command.
//
// A failure raised by the callable travels through these commands as it is: they do not catch
// and re-raise, so the user reads the callable's own chain of names.
#include <string>
#include <vector>

#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/call.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

ValueRef cmdCall(State& st, const Args& args, const Params& params) {
  Args callArgs(args.begin() + 1, args.end());
  if (const ValueRef extra = params.get("Arguments")) {
    if (!extra->IsList()) st.fail("parameter Arguments is not a list");
    callArgs.insert(callArgs.end(), extra->items().begin(), extra->items().end());
  }
  Params callParams;
  if (const ValueRef named = params.get("Params")) {
    if (!named->IsMap()) st.fail("parameter Params is not a map");
    for (const auto& [name, value] : named->entries()) callParams.set(name, value);
  }
  return call(st, args[0]->ToString(), callArgs, callParams, false);
}

ValueRef cmdFold(State& st, const Args& args, const Params& params) {
  if (!args[0]->IsList()) st.fail("first argument is not a list");
  // A copy, so a callable that changes the list cannot disturb the walk.
  const std::vector<ValueRef> items = args[0]->items();
  if (items.empty()) st.fail("folding empty list");
  const std::string name = args[1]->ToString();
  ValueRef acc = items.front();
  ResolvedName resolved;
  for (size_t i = 1; i < items.size(); ++i) {
    ValueRef pair[] = {acc, items[i]};  // given up to the call, like Sort's comparisons
    acc = call(st, resolved.get(st, name), pair, params, false);
  }
  return acc;
}

// Calls the command once per element, or once per row (as a one-row table), in order; `visit`
// receives the argument given and the command's result.
template <class Visit>
void forEachElement(State& st, const ValueRef& collection, const std::string& name,
                    const Params& params, Visit visit) {
  ResolvedName resolved;
  auto callWith = [&](const ValueRef& element) {
    ValueRef one[] = {element};
    return call(st, resolved.get(st, name), one, params, false);
  };
  if (collection->IsList()) {
    const std::vector<ValueRef> items = collection->items();
    for (const ValueRef& item : items) visit(item, callWith(item));
  } else if (collection->IsTable()) {
    const TableRef table = collection->tableRef();
    const int64_t height = table->H;  // rows added by the callable are not visited
    for (int64_t r = 0; r < height; ++r) {
      const ValueRef row = Value::newTable(table->Row(r));
      visit(row, callWith(row));
    }
  } else {
    st.fail("first argument is neither a list nor a table");
  }
}

// The result of mapping or filtering a table: its column names, its formatter.
ValueRef emptyTableLike(State& st, const ValueRef& source) {
  ValueRef result = Value::newTable(Table::Create(0, source->table().Head, st.EmptyString));
  result->SetFormatter(source->formatter());
  return result;
}

ValueRef cmdMap(State& st, const Args& args, const Params& params) {
  const ValueRef& collection = args[0];
  const std::string name = args[1]->ToString();
  if (collection->IsTable()) {
    ValueRef result = emptyTableLike(st, collection);
    forEachElement(st, collection, name, params, [&](const ValueRef&, const ValueRef& mapped) {
      if (!mapped->IsTable()) st.fail("result is not a table");
      result->table().Append(mapped->table(), st.EmptyString);
    });
    return result;
  }
  std::vector<ValueRef> results;
  forEachElement(st, collection, name, params,
                 [&](const ValueRef&, const ValueRef& mapped) { results.push_back(mapped); });
  return Value::newList(std::move(results));
}

ValueRef cmdFilter(State& st, const Args& args, const Params& params) {
  const ValueRef& collection = args[0];
  const std::string name = args[1]->ToString();
  if (collection->IsTable()) {
    ValueRef result = emptyTableLike(st, collection);
    forEachElement(st, collection, name, params, [&](const ValueRef& row, const ValueRef& keep) {
      if (keep->IsTruthy()) result->table().Append(row->table(), st.EmptyString);
    });
    return result;
  }
  std::vector<ValueRef> kept;
  forEachElement(st, collection, name, params, [&](const ValueRef& item, const ValueRef& keep) {
    if (keep->IsTruthy()) kept.push_back(item);
  });
  return Value::newList(std::move(kept));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Call", {"call"}, 1, cmdCall},
    {"List-Fold", {"fold"}, 2, cmdFold},
    {"Map", {"map"}, 2, cmdMap},
    {"Filter", {"filter", "where"}, 2, cmdFilter},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> higherOrderCommands() { return kCommands; }

}  // namespace mora
