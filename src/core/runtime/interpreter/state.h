// The interpreter state: scopes, definitions, pending errors, the call stack, the shared
// constants, run-time aliases and the last statement's value. One lives as long as the shell.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ast/node.h"
#include "core/runtime/interpreter/definition.h"
#include "core/runtime/interpreter/fast_paths.h"
#include "core/runtime/interpreter/params.h"
#include "core/runtime/interpreter/rterror.h"
#include "core/runtime/values/value.h"

namespace mora {

// Exactly one of the two is set.
struct ExecResult {
  ValueRef value;
  RtErrorRef error;
};

// How the flow of a script leaves the normal path.
//
// Every such outcome is a RtError. A failure is raised as a C++ exception (RtThrow) by one
// of fail, failOnce and reraiseOutcome, or, by code that runs without a state (walks over
// values), failAwaitingName; nothing else throws it. The name of the innermost command
// running goes in front of a failure's message when it is raised, unless the failure is
// prefixed (failOnce) or still awaits a name, which the first command call or guard it
// reaches gives it (nameFailure).
//
// A guard (walkGuarded, around every definition body, loop body, `try` and script) catches
// the exception and puts the error on errStack, its compiled code giving null. break,
// continue and return are never thrown: their statements put their record on errStack
// (pushBreak, pushContinue, pushReturn) and give null, and every statement passes a null up
// to its guard at once. There the outcome is read (outcome()) and settled: a loop consumes
// break and continue and passes any other outcome on (passOutcome), a definition call takes
// its return value (takeReturned) and raises anything else again (reraiseOutcome), so a
// break or continue inside a called definition ends the caller's loop; `try` and Execute
// take the outcome (takeOutcome) as their result.
//
// The depth limit on nesting (DepthGuard) fails with failOnce, so a failure raised a
// thousand levels down still reads with one name.
//
// Quit is not a runtime error and does not travel this way: it throws QuitRequest, which no
// guard catches, so it unwinds every frame (their destructors restoring stacks and the
// terminal) up to main, which ends the process with its status.
class State {
 public:
  // The global scope. It is the map object $G hands out, so changes made through $G are
  // changes of globals. The state changes it only through Set and setGlobal, which keep the
  // name slots' view of it exact.
  MapRef globals;
  // Changed only through define, like synonyms through defineAlias, so that namesGeneration
  // moves with every change.
  std::unordered_map<std::string, UserDefinitionRef> defs;
  std::vector<RtErrorRef> errStack;
  // The names of the commands running, innermost last. The texts are a built-in command's
  // own name or a definition's, which its call keeps alive while it runs.
  std::vector<std::string_view> callStack;
  ValueRef EmptyString;
  ValueRef YesString;
  int64_t lambdaN = 0;
  std::unordered_map<std::string, std::string> synonyms;
  ValueRef lastInput;

  // Stores a definition under its name, replacing any earlier one.
  void define(UserDefinitionRef def);
  // Makes `alias` a run-time alias of `target`.
  void defineAlias(std::string alias, std::string target);
  // Changes with every change of defs and synonyms, to a number no state of the process has
  // used before: what a command name resolves to can be remembered, with this number, for
  // as long as it stays the same.
  uint64_t namesGeneration;

  // Variable lookup by the dynamic rule, with the special names G, _, ~ and env:NAME.
  ValueRef Get(std::string_view name);
  inline ValueRef Get(NameId name);
  // The value Get gives, without taking a reference, where the common cases of Get find it;
  // null where they do not (take Get then). Valid until the next change of a variable.
  inline const ValueRef* peek(NameId name) const;
  // Rebinds the nearest binding or binds in the innermost scope; env:NAME sets the environment.
  void Set(std::string_view name, ValueRef v);
  inline void Set(NameId name, ValueRef v);
  // Binds in the global scope directly, whatever inner scopes bind; env: names included.
  void setGlobal(const std::string& name, ValueRef v);
  // Binds a definition call's implicit variables ($me, $args, $argc, $that, $it, $params) by
  // the rule of Set, and gives back the arguments as bound.
  inline const Args& bindImplicit(const ValueRef& me, std::span<ValueRef> args,
                                  const Params& params);
  bool IsDefined(std::string_view name) const { return defs.count(std::string(name)) != 0; }

  ExecResult Execute(std::u32string_view source);
  ExecResult ExecuteFile(int fd);
  ExecResult ExecutePath(const std::string& path);

  // The ways to raise; the class comment above tells how what they raise travels.
  // An ordinary failure: the innermost command's name goes in front, and each definition or
  // loop it leaves puts its own in front again.
  [[noreturn]] void fail(std::string msg);
  // A failure that takes the innermost command's name once and no more names as it travels
  // out (what a failure deep in a long chain of calls needs to stay short).
  [[noreturn]] void failOnce(std::string msg);
  // Raises the pending outcome again, the innermost command's name put in front of a failure.
  [[noreturn]] void reraiseOutcome();
  // Puts the innermost command's name in front of a failure raised where it was not known
  // (failAwaitingName), once.
  void nameFailure(RtError& err) const;

  // Opens the scope of one definition call, giving what closing it needs, and closes it.
  size_t descend() {
    ++openScopes_;
    return boundNames_.size();
  }
  void ascend(size_t start);
  void push_call(std::string_view name) { callStack.push_back(name); }
  void pop_call() { callStack.pop_back(); }
  std::string def_name();

  // yes/no as the shared values.
  const ValueRef& Bool(bool b) const { return b ? YesString : EmptyString; }

  // The display form: formatter applied, lists and maps as indented JSON, else Repr.
  std::string Pretty(const ValueRef& v);

  // Outcomes put on errStack by their statements. One record serves every break and every
  // continue; a return's record is used again once nothing else holds it.
  void pushBreak() { errStack.push_back(breakOut_); }
  void pushContinue() { errStack.push_back(continueOut_); }
  void pushReturn(ValueRef v) {
    if (!returnOut_ || returnOut_->refCount() > 1) newReturnRecord();
    returnOut_->Val = std::move(v);
    errStack.push_back(returnOut_);
  }
  // The outcome the nearest guard reads.
  RtError& outcome() const { return *errStack.back(); }
  RtErrorRef takeOutcome() {
    RtErrorRef err = std::move(errStack.back());
    errStack.pop_back();
    return err;
  }
  // The value of the return outcome the nearest guard reads, which leaves.
  ValueRef takeReturned() {
    ValueRef v = std::move(outcome().Val);
    errStack.pop_back();
    return v;
  }
  // The outcome leaves a loop for the next guard: a failure takes the running command's name
  // once more, as when it is raised again (reraiseOutcome).
  void passOutcome() { addPrefix(outcome()); }

  // The argument vector of the operator commands (see invokeOperator), kept to be reused.
  Args operatorArgs;

  // Argument vectors are made and dropped on every call; emptied ones are kept for the next
  // calls, which then allocate none.
  Args takeArgVector() {
    if (spareArgs_.empty()) return Args();
    Args args = std::move(spareArgs_.back());
    spareArgs_.pop_back();
    return args;
  }
  void recycle(Args&& args) {
    constexpr size_t kMaxSpares = 64, kMaxSpareCapacity = 16;
    args.clear();
    if (args.capacity() == 0 || args.capacity() > kMaxSpareCapacity) return;
    if (spareArgs_.size() < kMaxSpares) spareArgs_.push_back(std::move(args));
  }

  // Nesting depth of definition calls and loaded files, bounded so runaway recursion is a
  // failure instead of a stack overflow.
  int depth = 0;

 private:
  friend std::unique_ptr<State> NewState();
  // Puts the innermost command's name in front of a failure's message, unless it has its last.
  void addPrefix(RtError& err) const;
  // Every raise of the state ends here, the failure named as addPrefix does.
  [[noreturn]] void raise(RtErrorRef err);
  // The return record, made anew while a former outcome still holds the last one.
  void newReturnRecord();
  State();

  // The special names G, _, ~ and env:NAME.
  ValueRef getSpecial(std::string_view name);

  // What the state knows of one variable name (by its number).
  struct NameSlot {
    // Implicit: the variables every definition call binds, whose binding may be grouped.
    enum class Kind : uint8_t { Ordinary, Special, Env, Implicit };
    Kind kind = Kind::Ordinary;
    uint8_t implicitBit = 0;  // an implicit name's ImplicitBit, 0 for other names
    bool bound = false;       // whether an open call scope binds the name to `value`
    ValueRef value;           // the value it binds to
    // The name's entry in the global map, or null when it has none; exact only while
    // globalsTracked() holds.
    ValueRef* global = nullptr;
  };
  NameSlot& slot(NameId id) {
    if (id >= slotCount_) addSlots();
    return slots_[id];
  }
  void addSlots();
  // Get and Set beyond the common cases their inline parts handle.
  ValueRef getBound(NameId id);
  void setBinding(NameId id, ValueRef v);
  // The nearest binding of an ordinary name, or null.
  ValueRef lookup(NameId id);
  // Whether the slots' global entries are exact. They are until $G lets the global map out
  // (changes made through it bypass the slots); from then on the map is searched instead, and
  // the entries are rebuilt once the state holds the map alone again.
  bool globalsTracked();
  void reindexGlobals();

  // The scopes of running definition calls, kept as shallow bindings. Set binds a name in a
  // call scope only when no scope binds it yet (otherwise it rebinds that binding), so each
  // name has at most one call scope binding, which its slot holds: Get and Set find it at once
  // instead of searching every open scope (deep recursion would make that quadratic). The
  // names bound by the open scopes are kept in one stack, each scope remembering where its own
  // begin, so that closing a scope drops exactly its bindings.
  class NameStack {
   public:
    size_t size() const { return size_; }
    NameId operator[](size_t i) const { return names_[i]; }
    void push(NameId id) {
      if (size_ == capacity_) grow();
      names_[size_++] = id;
    }
    void shrink(size_t size) { size_ = size; }

   private:
    void grow();
    std::unique_ptr<NameId[]> names_;
    size_t size_ = 0, capacity_ = 0;
  };
  std::vector<NameSlot> slots_;
  NameId slotCount_ = 0;  // slots_.size(), kept for the inline checks
  NameStack boundNames_;
  int openScopes_ = 0;
  bool globalsStale_ = false;
  RtErrorRef breakOut_, continueOut_, returnOut_;

  // Whether Set of the name now binds in a call scope (not in the global one).
  bool bindsInCallScope(NameId id);

  // The implicit variables of the latest definition call. Every call below the outermost one
  // rebinds the call scope bindings of these names that an outer call made, so those bindings
  // are grouped: they hold no value of their own but read the group, and a call rebinds all
  // of them by replacing the group's contents. A call that binds all of them afresh records
  // them as one entry of the bound names' stack. $args and $params are made when first read.
  // A call with too few arguments to rebind $it or $that leaves those bindings as they are:
  // the group keeps the former call's argument for them.
  struct ImplicitGroup {
    ValueRef me;
    Args args;                  // as bound, whatever the body does to $args
    ValueRef keptIt, keptThat;  // where the latest call had no first or second argument
    ValueRef argsList, paramsMap;
    const ValueRef& it() const { return args.empty() ? keptIt : args[0]; }
    const ValueRef& that() const { return args.size() < 2 ? keptThat : args[1]; }
  };
  enum ImplicitBit : uint8_t { kMe = 1, kArgs = 2, kArgc = 4, kThat = 8, kIt = 16, kParams = 32 };
  static constexpr int kImplicitNames = 6;
  // Entries of the bound names' stack at or above this stand for grouped bindings made
  // together, the low bits naming them.
  static constexpr NameId kGroupEntry = 0xFFFFFF00u;
  bool isGrouped(const NameSlot& s) const { return groupedMask_ & s.implicitBit; }
  // $it or $that where the binding reads the group (comparators and folds read them most),
  // else null.
  const ValueRef* groupedArgument(const NameSlot& s) const {
    if (!(groupedMask_ & s.implicitBit & (kIt | kThat))) return nullptr;
    return s.implicitBit == kIt ? &group_.it() : &group_.that();
  }
  void bindImplicitSlowly(const ValueRef& me, std::span<ValueRef> args, const Params& params,
                          uint8_t wanted);
  // The arguments are moved into the group, in place of its former ones.
  inline void replaceGroup(const ValueRef& me, std::span<ValueRef> args);
  // The value the group gives the implicit name of this bit.
  ValueRef groupValue(uint8_t bit);
  // An implicit name's binding reads the group from now on (a global is set to the group's
  // value instead).
  void attach(uint8_t bit);
  // Closes call scope bindings of implicit names, given by their bits.
  void unbindImplicit(uint8_t bits);
  void dropGroup();
  void bindParamMap(const Params& params);
  NameSlot& implicitSlot(uint8_t bit) { return slots_[implicitIds_[__builtin_ctz(bit)]]; }
  NameId implicitIds_[kImplicitNames];  // by bit number
  uint8_t groupedMask_ = 0;             // the grouped bindings
  uint8_t implicitBound_ = 0;           // the implicit names an open call scope binds
  uint8_t implicitGlobals_ = 0;         // implicit names that may have a global binding
  ImplicitGroup group_;
  std::vector<Args> spareArgs_;
};

// The common cases of Get and Set, inline: a name bound by an open call scope, or a global
// while the slots' global entries are exact.
[[gnu::always_inline]] inline ValueRef State::Get(NameId id) {
  if (id < slotCount_) {
    const NameSlot& s = slots_[id];
    if (s.kind == NameSlot::Kind::Ordinary) {
      if (s.bound) return s.value;
      if (!globalsStale_) return s.global ? *s.global : nullptr;
    } else if (const ValueRef* v = groupedArgument(s)) {
      return *v;
    }
  }
  return getBound(id);
}

[[gnu::always_inline]] inline const ValueRef* State::peek(NameId id) const {
  if (id < slotCount_) {
    const NameSlot& s = slots_[id];
    if (s.kind == NameSlot::Kind::Ordinary) {
      if (s.bound) return s.value ? &s.value : &EmptyString;
      if (!globalsStale_) return s.global && *s.global ? s.global : &EmptyString;
    } else if (const ValueRef* v = groupedArgument(s)) {
      return v;
    }
  }
  return nullptr;
}

[[gnu::always_inline]] inline void State::Set(NameId id, ValueRef v) {
  if (id < slotCount_) {
    NameSlot& s = slots_[id];
    // Only Set binds in call scopes, and never an env: name; an implicit name's binding may be
    // grouped.
    if (s.bound) {
      s.value = std::move(v);
      return;
    }
    if (!globalsStale_ && s.kind <= NameSlot::Kind::Special) {
      if (s.global) {
        *s.global = std::move(v);
      } else if (openScopes_) {
        s.value = std::move(v);
        s.bound = true;
        boundNames_.push(id);
      } else {
        setBinding(id, std::move(v));
      }
      return;
    }
  }
  setBinding(id, std::move(v));
}

void State::replaceGroup(const ValueRef& me, std::span<ValueRef> args) {
  group_.me = me;
  // The former arguments go, but for those the new ones do not replace.
  if (args.size() < 2 && group_.args.size() >= 2) group_.keptThat = std::move(group_.args[1]);
  if (args.empty() && !group_.args.empty()) group_.keptIt = std::move(group_.args[0]);
  group_.args.clear();
  for (ValueRef& v : args) group_.args.push_back(std::move(v));
  group_.argsList = nullptr;
  group_.paramsMap = nullptr;
}

const Args& State::bindImplicit(const ValueRef& me, std::span<ValueRef> args,
                                const Params& params) {
  const size_t n = args.size();
  const uint8_t wanted = kMe | kArgs | kArgc | (n >= 1 ? kIt : 0) | (n >= 2 ? kThat : 0) |
                         (params.empty() ? kParams : 0);
  if (kFastPaths && params.empty()) {
    if (!(wanted & ~groupedMask_)) {  // every call below the first
      replaceGroup(me, args);
      return group_.args;
    }
    if (!implicitBound_ && !implicitGlobals_ && !globalsStale_) {  // the first
      boundNames_.push(kGroupEntry | wanted);
      groupedMask_ = implicitBound_ = wanted;
      replaceGroup(me, args);
      return group_.args;
    }
  }
  bindImplicitSlowly(me, args, params, wanted);
  return group_.args;
}

// The first state of the process registers the formatters and makes the prelude's definitions
// and aliases.
std::unique_ptr<State> NewState();

}  // namespace mora
