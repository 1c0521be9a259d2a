#include "core/runtime/interpreter/state.h"

#include <fmt/format.h>

#include <cassert>
#include <new>
#include <stdexcept>

#include "core/parser/parser.h"
#include "core/runtime/interpreter/code.h"
#include "core/runtime/values/formatters.h"
#include "core/runtime/values/json.h"
#include "core/runtime/interpreter/prelude.h"
#include "core/runtime/interpreter/runtime.h"
#include "core/utf8.h"
#include "platform/env.h"
#include "platform/fd_io.h"
#include "platform/fs.h"
#include "platform/host_error.h"

namespace mora {

State::State() : namesGeneration(runtime().newNamesGeneration()) {
  static const char* const kImplicit[kImplicitNames] = {"me",   "args", "argc",
                                                        "that", "it",   "params"};  // by bit
  for (int i = 0; i < kImplicitNames; ++i) implicitIds_[i] = internName(kImplicit[i]);
  globals = make<MapObj>();
  EmptyString = Value::newString("");
  YesString = Value::newString("y");
  lastInput = EmptyString;
  breakOut_ = make<RtError>(RtErrorTag::BreakOut, "");
  continueOut_ = make<RtError>(RtErrorTag::ContinueOut, "");
}

std::unique_ptr<State> NewState() {
  runtime().claimThread();
  std::unique_ptr<State> st(new State());
  // The built-in commands are registered when first looked up.
  if (runtime().started) return st;
  runtime().started = true;
  registerFormatters();
  installPrelude(*st);
  return st;
}

namespace {

bool isEnvName(std::string_view name) { return name.size() >= 4 && name.substr(0, 4) == "env:"; }

bool isSpecialName(std::string_view name) {
  return (name.size() == 1 && (name[0] == 'G' || name[0] == '_' || name[0] == '~')) ||
         isEnvName(name);
}

}  // namespace

ValueRef State::getSpecial(std::string_view name) {
  switch (name[0]) {
    case 'G':
      globalsStale_ = true;  // changes made through it bypass the slots
      return Value::newMap(globals);
    case '_': return lastInput;
    case '~': {
      auto home = platform::homeDirectory();
      return home ? Value::newString(home.value()) : EmptyString;
    }
    default: break;
  }
  return Value::newString(platform::getEnv(std::string(name.substr(4))).value_or(""));
}

void State::addSlots() {
  const size_t first = slots_.size();
  slots_.resize(nameTable().size());
  slotCount_ = static_cast<NameId>(slots_.size());
  for (size_t id = first; id < slots_.size(); ++id) {
    const std::string& name = nameText(static_cast<NameId>(id));
    if (isEnvName(name)) {
      slots_[id].kind = NameSlot::Kind::Env;
    } else if (isSpecialName(name)) {
      slots_[id].kind = NameSlot::Kind::Special;
    }
  }
  for (int i = 0; i < kImplicitNames; ++i) {
    if (implicitIds_[i] < first) continue;
    slots_[implicitIds_[i]].kind = NameSlot::Kind::Implicit;
    slots_[implicitIds_[i]].implicitBit = static_cast<uint8_t>(1u << i);
  }
}

bool State::globalsTracked() {
  if (globalsStale_) {
    if (globals->refCount() > 1) return false;
    reindexGlobals();
  }
  return true;
}

void State::reindexGlobals() {
  for (NameSlot& s : slots_) s.global = nullptr;
  implicitGlobals_ = 0;
  for (auto& [name, v] : globals->entries) {
    NameSlot& s = slot(internName(name));
    s.global = &v;
    implicitGlobals_ |= s.implicitBit;
  }
  globalsStale_ = false;
}

ValueRef State::lookup(NameId id) {
  const bool tracked = globalsTracked();  // may add slots: take the slot after it
  NameSlot& s = slot(id);
  if (s.bound) return s.value;
  if (tracked) return s.global ? *s.global : nullptr;
  auto global = globals->entries.find(nameText(id));
  return global == globals->entries.end() ? nullptr : global->second;
}

ValueRef State::Get(std::string_view name) {
  if (isSpecialName(name)) return getSpecial(name);
  // A name without a number was never bound through Set, so at most as a global.
  if (std::optional<NameId> id = findName(name)) return getBound(*id);
  if (globalsTracked()) return nullptr;
  auto global = globals->entries.find(std::string(name));
  return global == globals->entries.end() ? nullptr : global->second;
}

ValueRef State::getBound(NameId id) {
  switch (slot(id).kind) {
    case NameSlot::Kind::Ordinary: return lookup(id);
    case NameSlot::Kind::Implicit:
      if (isGrouped(slots_[id])) return groupValue(slots_[id].implicitBit);
      return lookup(id);
    case NameSlot::Kind::Special:
    case NameSlot::Kind::Env: break;
  }
  return getSpecial(nameText(id));
}

bool State::bindsInCallScope(NameId id) {
  const bool tracked = globalsTracked();
  if (slot(id).bound || isGrouped(slot(id))) return true;
  if (!openScopes_) return false;
  if (tracked) return !slot(id).global;
  return globals->entries.find(nameText(id)) == globals->entries.end();
}

void State::Set(std::string_view name, ValueRef v) { Set(internName(name), std::move(v)); }

void State::setBinding(NameId id, ValueRef v) {
  const bool tracked = globalsTracked();  // may add slots: take the slot after it
  NameSlot& s = slot(id);
  const std::string& name = nameText(id);
  if (s.kind == NameSlot::Kind::Env) {
    if (auto status = platform::setEnv(name.substr(4), v->ToString()); !status) {
      fail(status.error());
    }
    return;
  }
  if (s.bound || isGrouped(s)) {
    groupedMask_ &= ~s.implicitBit;  // the binding takes a value of its own
    s.value = std::move(v);
    s.bound = true;
    return;
  }
  ValueRef* global = nullptr;
  if (tracked) {
    global = s.global;
  } else if (auto it = globals->entries.find(name); it != globals->entries.end()) {
    global = &it->second;
  }
  if (global) {
    *global = std::move(v);
  } else if (!openScopes_) {
    setGlobal(name, std::move(v));
  } else {
    s.value = std::move(v);
    s.bound = true;
    implicitBound_ |= s.implicitBit;
    boundNames_.push(id);
  }
}

void State::setGlobal(const std::string& name, ValueRef v) {
  ValueRef& entry = globals->entries[name];
  entry = std::move(v);
  if (!globalsStale_) {
    NameSlot& s = slot(internName(name));
    s.global = &entry;
    implicitGlobals_ |= s.implicitBit;
  }
}

namespace {

// Reading, decoding and parsing a source happen outside every guard of the evaluation: a source
// too large for memory fails the way a statement does ("out of memory") rather than ending the
// process.
template <class Run>
ExecResult failingOutOfMemory(const Run& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return {nullptr, make<RtError>(RtErrorTag::Failure, "out of memory")};
}

}  // namespace

ExecResult State::Execute(std::u32string_view source) {
  assert(runtime().onOwnThread());
  return failingOutOfMemory([&]() -> ExecResult {
    ParseResult parsed = Parse(source);
    if (!parsed) return {nullptr, make<RtError>(RtErrorTag::Plain, parsed.error().msg)};
    const CodePtr code = compile(*parsed.value());
    const size_t pending = errStack.size();
    ValueRef v = walkGuarded(*this, *code);
    if (errStack.size() > pending) return {nullptr, takeOutcome()};
    return {v ? v : EmptyString, nullptr};
  });
}

ExecResult State::ExecuteFile(int fd) {
  return failingOutOfMemory([&]() -> ExecResult {
    std::string bytes;
    if (auto r = platform::readAll(fd, bytes); !r) {
      return {nullptr, make<RtError>(RtErrorTag::HostError,
                                     platform::systemError("read", r.error().code).text)};
    }
    return Execute(fromUtf8(bytes));
  });
}

ExecResult State::ExecutePath(const std::string& path) {
  return failingOutOfMemory([&]() -> ExecResult {
    auto bytes = platform::readFile(path);
    if (!bytes) return {nullptr, make<RtError>(RtErrorTag::HostError, bytes.error())};
    return Execute(fromUtf8(bytes.value()));
  });
}

void State::addPrefix(RtError& err) const {
  if (err.Tag == RtErrorTag::Failure && !err.prefixed && !callStack.empty() &&
      !callStack.back().empty()) {
    err.Msg = fmt::format("{}: {}", callStack.back(), err.Msg);
  }
}

void State::nameFailure(RtError& err) const {
  if (!err.awaitsName) return;
  err.awaitsName = false;
  addPrefix(err);
}

void State::raise(RtErrorRef err) {
  addPrefix(*err);
  throw RtThrow{std::move(err)};
}

void State::fail(std::string msg) { raise(make<RtError>(RtErrorTag::Failure, std::move(msg))); }

void State::failOnce(std::string msg) {
  RtErrorRef err = make<RtError>(RtErrorTag::Failure, std::move(msg));
  addPrefix(*err);
  err->prefixed = true;
  raise(std::move(err));
}

void State::reraiseOutcome() { raise(takeOutcome()); }

void State::newReturnRecord() { returnOut_ = make<RtError>(RtErrorTag::ReturnOut, ""); }

void State::define(UserDefinitionRef def) {
  std::string name = def->name;
  defs[std::move(name)] = std::move(def);
  namesGeneration = runtime().newNamesGeneration();
}

void State::defineAlias(std::string alias, std::string target) {
  synonyms[std::move(alias)] = std::move(target);
  namesGeneration = runtime().newNamesGeneration();
}

void State::ascend(size_t start) {
  for (size_t i = start; i < boundNames_.size(); ++i) {
    const NameId id = boundNames_[i];
    if (id >= kGroupEntry) {
      unbindImplicit(static_cast<uint8_t>(id - kGroupEntry));
      continue;
    }
    NameSlot& s = slots_[id];
    if (s.implicitBit) {
      unbindImplicit(s.implicitBit);
      continue;
    }
    s.value = nullptr;
    s.bound = false;
  }
  boundNames_.shrink(start);
  --openScopes_;
}

void State::NameStack::grow() {
  const size_t capacity = capacity_ ? 2 * capacity_ : 64;
  auto names = std::make_unique<NameId[]>(capacity);
  std::copy(names_.get(), names_.get() + size_, names.get());
  names_ = std::move(names);
  capacity_ = capacity;
}

std::string State::def_name() { return fmt::format("@anondef|{}@", lambdaN++); }

std::string State::Pretty(const ValueRef& value) {
  ValueRef v = value;
  if (!v->formatter().empty()) v = applyFormatter(*this, v);
  if (v->IsList() || v->IsMap()) {
    auto text = jsonEncode(*v, true);
    return text ? std::move(text.value()) : std::string();
  }
  // A table drawn holds the text of its cells: one that holds the table itself has none, as
  // a list or map holding itself has no JSON text.
  try {
    return v->Repr();
  } catch (const RtThrow&) {
    return std::string();
  }
}

}  // namespace mora
