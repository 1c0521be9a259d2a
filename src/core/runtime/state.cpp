#include "core/runtime/state.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/parser/parser.h"
#include "core/runtime/builtins/registry.h"
#include "core/runtime/eval.h"
#include "core/runtime/formatters.h"
#include "core/runtime/json.h"
#include "core/runtime/prelude.h"
#include "core/utf8.h"
#include "platform/env.h"
#include "platform/fd_io.h"
#include "platform/fs.h"
#include "platform/host_error.h"

namespace mora {

State::State() {
  globals = make<MapObj>();
  EmptyString = Value::newString("");
  YesString = Value::newString("y");
  lastInput = EmptyString;
}

std::unique_ptr<State> NewState() {
  std::unique_ptr<State> st(new State());
  // Registration and the prelude run once per process. The builtins go first because the prelude
  // already calls commands such as Define-Alias.
  if (!builtinNames().empty()) return st;
  registerFormatters();
  registerBuiltins();
  ExecResult r = st->Execute(fromUtf8(kPrelude));
  if (r.error) throw std::runtime_error("failed to init prelude: " + r.error->String());
  return st;
}

namespace {

bool isEnvName(std::string_view name) { return name.size() >= 4 && name.substr(0, 4) == "env:"; }

}  // namespace

ValueRef State::Get(std::string_view name) {
  if (name.size() == 1) {
    switch (name[0]) {
      case 'G': return Value::newMap(globals);
      case '_': return lastInput;
      case '~': {
        auto home = platform::homeDirectory();
        return home ? Value::newString(home.value()) : EmptyString;
      }
      default: break;
    }
  }
  if (isEnvName(name)) {
    return Value::newString(platform::getEnv(std::string(name.substr(4))).value_or(""));
  }
  const std::string key(name);
  auto local = callBindings_.find(key);
  if (local != callBindings_.end() && !local->second.empty()) return local->second.back();
  auto global = globals->entries.find(key);
  return global == globals->entries.end() ? nullptr : global->second;
}

void State::Set(std::string_view name, ValueRef v) {
  if (isEnvName(name)) {
    if (auto error = platform::setEnv(std::string(name.substr(4)), v->ToString())) {
      fail(error->text);
    }
    return;
  }
  std::string key(name);
  auto local = callBindings_.find(key);
  if (local != callBindings_.end() && !local->second.empty()) {
    local->second.back() = std::move(v);
    return;
  }
  auto global = globals->entries.find(key);
  if (global != globals->entries.end()) {
    global->second = std::move(v);
  } else if (scopeNames_.empty()) {
    globals->entries.emplace(std::move(key), std::move(v));
  } else {
    callBindings_[key].push_back(std::move(v));
    scopeNames_.back().push_back(std::move(key));
  }
}

ExecResult State::Execute(std::u32string_view source) {
  ParseResult parsed = Parse(source);
  if (!parsed.block) return {nullptr, make<RtError>(RtErrorTag::Plain, parsed.error.msg)};
  // Errors already stacked were there before this run, so only one added by the walk is taken as
  // its result.
  const size_t pending = errStack.size();
  ValueRef v = walkGuarded(*this, *parsed.block);
  if (jump != Jump::None) return {nullptr, takeJumpAsError()};
  if (errStack.size() > pending) {
    RtErrorRef err = std::move(errStack.back());
    errStack.pop_back();
    return {nullptr, err};
  }
  return {v ? v : EmptyString, nullptr};
}

ExecResult State::ExecuteFile(int fd) {
  std::string bytes;
  if (int err = platform::readAll(fd, bytes)) {
    return {nullptr, make<RtError>(RtErrorTag::HostError, platform::systemError("read", err).text)};
  }
  return Execute(fromUtf8(bytes));
}

ExecResult State::ExecutePath(const std::string& path) {
  auto bytes = platform::readFile(path);
  if (!bytes) return {nullptr, make<RtError>(RtErrorTag::HostError, bytes.error())};
  return Execute(fromUtf8(bytes.value()));
}

void State::panic(RtErrorRef err) {
  if (err->Tag == RtErrorTag::Failure && !err->prefixed && !callStack.empty() &&
      !callStack.back().empty()) {
    err->Msg = fmt::format("{}: {}", callStack.back(), err->Msg);
  }
  throw RtThrow{std::move(err)};
}

void State::Panic(RtErrorTag tag, std::string msg) { panic(make<RtError>(tag, std::move(msg))); }

void State::repanic() {
  if (errStack.empty()) return;
  RtErrorRef err = std::move(errStack.back());
  errStack.pop_back();
  panic(std::move(err));
}

bool State::pop_break() {
  if (errStack.empty() || errStack.back()->Tag != RtErrorTag::BreakOut) return false;
  errStack.pop_back();
  return true;
}

bool State::pop_continue() {
  if (errStack.empty() || errStack.back()->Tag != RtErrorTag::ContinueOut) return false;
  errStack.pop_back();
  return true;
}

RtErrorRef State::takeJumpAsError() {
  // Indexed by the numeric value of Jump, so the order here must follow that enum; the first entry
  // fills the place of None.
  static constexpr RtErrorTag kinds[] = {RtErrorTag::Plain, RtErrorTag::BreakOut,
                                         RtErrorTag::ContinueOut, RtErrorTag::ReturnOut};
  auto err = make<RtError>(kinds[static_cast<int>(jump)], "", std::move(jumpValue));
  jump = Jump::None;
  jumpValue = nullptr;
  return err;
}

void State::descend() { scopeNames_.emplace_back(); }

void State::ascend() {
  for (const std::string& name : scopeNames_.back()) callBindings_[name].pop_back();
  scopeNames_.pop_back();
}

std::string State::def_name() { return fmt::format("@anondef|{}@", lambdaN++); }

std::string State::Pretty(const ValueRef& value) {
  ValueRef v = value;
  // The formatter runs first because its result, not the original value, decides between indented
  // JSON and Repr. When encoding fails, as for a list that contains itself, the text is empty.
  if (!v->formatter().empty()) v = applyFormatter(*this, v);
  if (v->IsList() || v->IsMap()) {
    std::string out, error;
    return jsonEncode(*v, true, out, error) ? out : std::string();
  }
  return v->Repr();
}

}  // namespace mora
