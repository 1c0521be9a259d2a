// Arithmetic, comparison and logic: the commands behind the infix operators.
#include <cmath>

#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {
namespace {

ValueRef cmdYes(State& st, const Args&, const Params&) { return st.YesString; }
ValueRef cmdNo(State& st, const Args&, const Params&) { return st.EmptyString; }

ValueRef cmdAdd(State&, const Args& args, const Params&) {
  double sum = 0;  // positive zero, so the sum of a lone -0 is 0
  for (const ValueRef& a : args) sum += a->ToNumber();
  return NewNumber(sum);
}

// Folds the arguments' numbers left to right, starting from the first.
template <class Op>
ValueRef foldNumbers(const Args& args, Op op) {
  double x = args[0]->ToNumber();
  for (size_t i = 1; i < args.size(); ++i) x = op(x, args[i]->ToNumber());
  return NewNumber(x);
}

ValueRef cmdSub(State&, const Args& args, const Params&) {
  return foldNumbers(args, [](double x, double y) { return x - y; });
}
ValueRef cmdMul(State&, const Args& args, const Params&) {
  return foldNumbers(args, [](double x, double y) { return x * y; });
}
ValueRef cmdPow(State&, const Args& args, const Params&) {
  return foldNumbers(args, [](double x, double y) { return std::pow(x, y); });
}

// Division and remainder by zero (either sign) give +Inf, whatever the dividend.
ValueRef cmdDiv(State&, const Args& args, const Params&) {
  return foldNumbers(args, [](double x, double y) { return y == 0 ? HUGE_VAL : x / y; });
}
ValueRef cmdMod(State&, const Args& args, const Params&) {
  return foldNumbers(args, [](double x, double y) { return y == 0 ? HUGE_VAL : std::fmod(x, y); });
}

ValueRef cmdConcat(State& st, const Args& args, const Params&) {
  std::string joined;
  for (const ValueRef& a : args) joined += a->ToString();
  return joined.empty() ? st.EmptyString : Value::newString(std::move(joined));
}

ValueRef cmdLess(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->ToNumber() < args[1]->ToNumber());
}
ValueRef cmdGreater(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->ToNumber() > args[1]->ToNumber());
}
ValueRef cmdLessEq(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->Equals(*args[1]) || args[0]->ToNumber() < args[1]->ToNumber());
}
ValueRef cmdGreaterEq(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->Equals(*args[1]) || args[0]->ToNumber() > args[1]->ToNumber());
}
ValueRef cmdEquals(State& st, const Args& args, const Params&) {
  return st.Bool(args[0]->Equals(*args[1]));
}
ValueRef cmdNotEquals(State& st, const Args& args, const Params&) {
  return st.Bool(!args[0]->Equals(*args[1]));
}
ValueRef cmdNot(State& st, const Args& args, const Params&) { return st.Bool(args[0]->IsEmpty()); }

const CommandEntry kCommands[] = {
    {"Yes", {"y"}, 0, cmdYes},
    {"No", {"n"}, 0, cmdNo},
    {"Add", {"add"}, 1, cmdAdd},
    {"Sub", {"sub"}, 2, cmdSub},
    {"Mul", {"mul"}, 1, cmdMul},
    {"Div", {"div"}, 2, cmdDiv},
    {"Mod", {"mod"}, 2, cmdMod},
    {"Pow", {"pow"}, 1, cmdPow},
    {"String-Concat", {"concats"}, 0, cmdConcat},
    {"Less-Than", {"lt?"}, 2, cmdLess},
    {"Greater-Than", {"gt?"}, 2, cmdGreater},
    {"Less-Than/Equals", {"le?"}, 2, cmdLessEq},
    {"Greater-Than/Equals", {"ge?"}, 2, cmdGreaterEq},
    {"Equals", {"eq?"}, 2, cmdEquals},
    {"Not-Equals", {"ne?"}, 2, cmdNotEquals},
    {"Not", {"not"}, 1, cmdNot},
};

}  // namespace

std::span<const CommandEntry> arithmeticCommands() { return kCommands; }

}  // namespace mora
