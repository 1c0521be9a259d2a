// The implicit variables of definition calls, bound by the rule of Set through one group.
#include "core/runtime/interpreter/state.h"

namespace mora {

void State::bindImplicitSlowly(const ValueRef& me, std::span<ValueRef> args, const Params& params,
                               uint8_t wanted) {
  // A $params that the named parameters rebind below leaves the group, needing no value first.
  if (groupedMask_ & ~wanted & kParams) {
    implicitSlot(kParams).bound = true;
    groupedMask_ &= ~kParams;
  }
  replaceGroup(me, args);
  for (uint8_t missing = wanted & ~groupedMask_; missing; missing &= missing - 1) {
    attach(missing & -missing);
  }
  if (!params.empty()) bindParamMap(params);
}

ValueRef State::groupValue(uint8_t bit) {
  switch (bit) {
    case kMe: return group_.me;
    case kArgs:
      if (!group_.argsList) group_.argsList = Value::newList(group_.args);
      return group_.argsList;
    case kArgc: return NewInteger(static_cast<int64_t>(group_.args.size()));
    case kThat: return group_.that();
    case kIt: return group_.it();
    default: break;
  }
  if (!group_.paramsMap) group_.paramsMap = Value::newMap();
  return group_.paramsMap;
}

void State::attach(uint8_t bit) {
  const NameId id = implicitIds_[__builtin_ctz(bit)];
  // A global is set at once ($G may show it), and so is every binding on the general path.
  if (!kFastPaths || (!(implicitBound_ & bit) && !bindsInCallScope(id))) {
    Set(id, groupValue(bit));
    return;
  }
  NameSlot& s = slot(id);
  if (!(implicitBound_ & bit)) {
    boundNames_.push(id);
    implicitBound_ |= bit;
  }
  s.value = nullptr;
  s.bound = false;
  groupedMask_ |= bit;
}

void State::unbindImplicit(uint8_t bits) {
  for (uint8_t own = bits & ~groupedMask_; own; own &= own - 1) {
    NameSlot& s = implicitSlot(own & -own);
    s.value = nullptr;
    s.bound = false;
  }
  groupedMask_ &= ~bits;
  implicitBound_ &= ~bits;
  // Once no binding reads the group, its values go.
  if (!groupedMask_) dropGroup();
}

void State::dropGroup() {
  group_.me = nullptr;
  group_.args.clear();  // its room serves the next call
  group_.keptIt = nullptr;
  group_.keptThat = nullptr;
  group_.argsList = nullptr;
  group_.paramsMap = nullptr;
}

void State::bindParamMap(const Params& params) {
  ValueRef map = Value::newMap();
  for (const auto& [k, v] : params) map->entries()[k] = v ? v : YesString;  // flags hold yes
  Set(implicitIds_[__builtin_ctz(kParams)], std::move(map));
}

}  // namespace mora
