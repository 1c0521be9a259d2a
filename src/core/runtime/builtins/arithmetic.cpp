// Arithmetic, comparison and logic: the commands behind the infix operators.
#include <cmath>

#include "core/number.h"
#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/fast_paths.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

// Turns arguments into numbers, texts or truth values and hands back the result of one operator.
// Most operators have two forms, one taking the whole argument list and one taking exactly two
// values; the table at the end pairs them, so a change to one form has to be made in the other
// too. Subtraction, multiplication, division, remainder and power share one fold over small
// functor types, while the comparisons are written as pair forms and wrapped. The shared empty
// string stands for false.
ValueRef cmdYes(State& st, const Args&, const Params&) { return st.YesString; }
ValueRef cmdNo(State& st, const Args&, const Params&) { return st.EmptyString; }

ValueRef cmdAdd(State&, const Args& args, const Params&) {
  double sum = 0;  // positive zero, so the sum of a lone -0 is 0
  for (const ValueRef& a : args) sum += a->ToNumber();
  return NewNumber(sum);
}
ValueRef addPair(State&, const ValueRef& a, const ValueRef& b) {
  double sum = 0;  // as cmdAdd: -0 + -0 is 0
  sum += a->ToNumber();
  return NewNumber(sum + b->ToNumber());
}

// Folds the arguments' numbers left to right, starting from the first; with two arguments
// the fold is one step.
template <class Op>
ValueRef foldNumbers(State&, const Args& args, const Params&) {
  // Reading args[0] unchecked relies on the table asking for at least one argument. Sub with 10, 3
  // and 2 goes 10, 7, 5; a lone argument, which Mul and Pow accept, comes back as its number.
  double x = args[0]->ToNumber();
  for (size_t i = 1; i < args.size(); ++i) x = Op{}(x, args[i]->ToNumber());
  return NewNumber(x);
}
template <class Op>
ValueRef foldPair(State&, const ValueRef& a, const ValueRef& b) {
  return NewNumber(Op{}(a->ToNumber(), b->ToNumber()));
}

struct Subtract {
  double operator()(double x, double y) const { return x - y; }
};
struct Multiply {
  double operator()(double x, double y) const { return x * y; }
};
struct Power {
  double operator()(double x, double y) const { return std::pow(x, y); }
};
// Division and remainder by zero (either sign) give +Inf, whatever the dividend.
struct Divide {
  double operator()(double x, double y) const { return y == 0 ? HUGE_VAL : x / y; }
};
struct Remainder {
  double operator()(double x, double y) const {
    if (y == 0) return HUGE_VAL;
    // Whole numbers need no fmod.
    if (kFastPaths && isExactInteger(x) && isExactInteger(y)) return integerRemainder(x, y);
    return std::fmod(x, y);
  }
  // fmod's result for them, exact: the sign of the dividend, a zero included.
  static double integerRemainder(double x, double y) {
    const auto r = static_cast<double>(static_cast<int64_t>(x) % static_cast<int64_t>(y));
    return r == 0 ? std::copysign(0.0, x) : r;
  }
};

ValueRef cmdConcat(State& st, const Args& args, const Params&) {
  std::string joined = joinTexts(args, "");
  return joined.empty() ? st.EmptyString : Value::newString(std::move(joined));
}
ValueRef concatPair(State& st, const ValueRef& a, const ValueRef& b) {
  const ValueRef pair[] = {a, b};
  std::string joined = joinTexts(pair, "");
  return joined.empty() ? st.EmptyString : Value::newString(std::move(joined));
}

// The comparisons read their first two arguments; the commands pass those to the pair forms,
// which give the answer of the test as the shared yes or no.
bool isLess(const ValueRef& a, const ValueRef& b) { return a->ToNumber() < b->ToNumber(); }
bool isGreater(const ValueRef& a, const ValueRef& b) { return a->ToNumber() > b->ToNumber(); }
bool isLessOrEqual(const ValueRef& a, const ValueRef& b) {
  return a->Equals(*b) || a->ToNumber() < b->ToNumber();
}
bool isGreaterOrEqual(const ValueRef& a, const ValueRef& b) {
  return a->Equals(*b) || a->ToNumber() > b->ToNumber();
}
bool isEqual(const ValueRef& a, const ValueRef& b) { return a->Equals(*b); }
bool isNotEqual(const ValueRef& a, const ValueRef& b) { return !a->Equals(*b); }
template <TestFn Test>
ValueRef answer(State& st, const ValueRef& a, const ValueRef& b) {
  return st.Bool(Test(a, b));
}
template <TestFn Test>
ValueRef onFirstTwo(State& st, const Args& args, const Params&) {
  return answer<Test>(st, args[0], args[1]);
}

ValueRef cmdNot(State& st, const Args& args, const Params&) { return st.Bool(args[0]->IsEmpty()); }

// clang-format off
const CommandEntry kCommands[] = {
    {"Yes", {"y"}, 0, cmdYes},
    {"No", {"n"}, 0, cmdNo},
    {"Add", {"add"}, 1, cmdAdd, addPair},
    {"Sub", {"sub"}, 2, foldNumbers<Subtract>, foldPair<Subtract>},
    {"Mul", {"mul"}, 1, foldNumbers<Multiply>, foldPair<Multiply>},
    {"Div", {"div"}, 2, foldNumbers<Divide>, foldPair<Divide>},
    {"Mod", {"mod"}, 2, foldNumbers<Remainder>, foldPair<Remainder>},
    {"Pow", {"pow"}, 1, foldNumbers<Power>, foldPair<Power>},
    {"String-Concat", {"concats"}, 0, cmdConcat, concatPair},
    {"Less-Than", {"lt?"}, 2, onFirstTwo<isLess>, answer<isLess>, isLess},
    {"Greater-Than", {"gt?"}, 2, onFirstTwo<isGreater>, answer<isGreater>, isGreater},
    {"Less-Than/Equals", {"le?"}, 2, onFirstTwo<isLessOrEqual>, answer<isLessOrEqual>,
     isLessOrEqual},
    {"Greater-Than/Equals", {"ge?"}, 2, onFirstTwo<isGreaterOrEqual>, answer<isGreaterOrEqual>,
     isGreaterOrEqual},
    {"Equals", {"eq?"}, 2, onFirstTwo<isEqual>, answer<isEqual>, isEqual},
    {"Not-Equals", {"ne?"}, 2, onFirstTwo<isNotEqual>, answer<isNotEqual>, isNotEqual},
    {"Not", {"not"}, 1, cmdNot},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> arithmeticCommands() { return kCommands; }

}  // namespace mora
