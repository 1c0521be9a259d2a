// Path commands: moving, copying and removing entries, path arithmetic and tests of what a
// path names.
#include "core/runtime/builtins/families.h"

#include <optional>
#include <vector>

#include "core/runtime/interpreter/state.h"
#include "platform/copy_tree.h"
#include "platform/fs.h"
#include "platform/path.h"

namespace mora {
namespace {

// Information on the path, links followed; none when it does not exist.
std::optional<platform::FileInfo> existing(State& st, const ValueRef& path) {
  // The outcome has two layers: an error when the lookup itself failed, and an empty optional when
  // the path names nothing. Only the error fails the command, so the tests below can answer false
  // for a missing path.
  auto info = platform::existingFileInfo(path->ToString());
  if (!info) st.fail(info.error());
  return info.value();
}

ValueRef cmdExists(State& st, const Args& args, const Params&) {
  return st.Bool(existing(st, args[0]).has_value());
}

// The optional is tested first, so a missing path gives false without being dereferenced.
ValueRef cmdIsDir(State& st, const Args& args, const Params&) {
  auto info = existing(st, args[0]);
  return st.Bool(info && info->isDir);
}

// Anything that exists and is not a directory counts as a file, so this is not the plain negation
// of the directory test: both are false for a missing path.
ValueRef cmdIsFile(State& st, const Args& args, const Params&) {
  auto info = existing(st, args[0]);
  return st.Bool(info && !info->isDir);
}

const CommandRef kPathDir{"Path-Dir?"};

// Through the registered command, so the answer is the one a user gets from `Path-Dir?`.
bool isDirectory(State& st, const ValueRef& path) {
  return kPathDir->invoke(st, {path}, Params{})->IsTruthy();
}

// Where one source of a move goes. Only one source directory may be put in place of an
// existing destination directory in one call.
class MoveTargets {
 public:
  MoveTargets(std::string destination, bool destinationIsDir)
      : destination_(std::move(destination)), destinationIsDir_(destinationIsDir) {}

  std::string targetFor(State& st, const std::string& source, bool sourceIsDir) {
    if (!destinationIsDir_) return destination_;
    if (!sourceIsDir || platform::endsWithSlash(destination_)) return inside(source);
    if (replacedByDirectory_) st.fail("multiple directories in source overwrite target");
    replacedByDirectory_ = true;
    return destination_;
  }

 private:
  std::string inside(const std::string& source) const {
    std::string last = platform::splitPath(source).file;
    // A source without a last component has no name to append, so the destination is used
    // unchanged.
    return last.empty() ? destination_ : platform::joinPath({destination_, last});
  }

  std::string destination_;
  bool destinationIsDir_;
  bool replacedByDirectory_ = false;
};

ValueRef cmdMove(State& st, const Args& args, const Params& params) {
  const ValueRef& destination = args.back();
  const size_t sources = args.size() - 1;
  const bool destinationIsDir = isDirectory(st, destination);
  if (sources > 1 && !destinationIsDir) {
    st.fail("can't move multiple entries: destination is not a directory or doesn't exist");
  }
  const bool copy = params.has("Copy");
  MoveTargets targets(destination->ToString(), destinationIsDir);
  for (size_t i = 0; i < sources; ++i) {
    const std::string source = args[i]->ToString();
    const std::string target = targets.targetFor(st, source, isDirectory(st, args[i]));
    auto status = copy ? platform::copyTree(source, target) : platform::renamePath(source, target);
    if (!status) st.fail(status.error());
  }
  return st.EmptyString;
}

ValueRef cmdRemove(State& st, const Args& args, const Params& params) {
  const bool all = params.has("All");
  const bool force = params.has("Force");
  for (const ValueRef& arg : args) {
    auto status = platform::removePath(arg->ToString(), all);
    if (!status && !force) st.fail(status.error());
  }
  return st.EmptyString;
}

// The result is a one-row table; SetCell takes the column first, then the row.
ValueRef cmdSplit(State& st, const Args& args, const Params&) {
  platform::PathParts parts = platform::splitPath(args[0]->ToString());
  TableRef table = Table::Create(1, {"dir", "file"}, st.EmptyString);
  table->SetCell(0, 0, Value::newString(std::move(parts.dir)));
  table->SetCell(1, 0, Value::newString(std::move(parts.file)));
  return Value::newTable(table);
}

ValueRef cmdJoin(State& st, const Args& args, const Params&) {
  std::vector<std::string> elements;
  elements.reserve(args.size());
  for (const ValueRef& arg : args) elements.push_back(arg->ToString());
  std::string joined = platform::joinPath(elements);
  return joined.empty() ? st.EmptyString : Value::newString(std::move(joined));
}

ValueRef cmdAbsolute(State& st, const Args& args, const Params&) {
  // The result holds either the path or an error text, so it must be tested before value() is
  // read.
  auto path = platform::absolutePath(args[0]->ToString());
  if (!path) st.fail(path.error());
  return Value::newString(std::move(path.value()));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Path-Move", {"mv"}, 2, cmdMove},
    {"Path-Remove", {"rm"}, 1, cmdRemove},
    {"Path-Split", {}, 1, cmdSplit},
    {"Path-Join", {}, 1, cmdJoin},
    {"Path-Exists?", {"exists?"}, 1, cmdExists},
    {"Path-Dir?", {"dir?"}, 1, cmdIsDir},
    {"Path-File?", {"file?"}, 1, cmdIsFile},
    {"Path-Absolute", {"abspath"}, 1, cmdAbsolute},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> pathCommands() { return kCommands; }

}  // namespace mora
