// File commands: whole-file reads and writes, directory listings, directory creation, file-name
// patterns and the file-information table. The path commands live in paths.cpp and register
// through the same accessor.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/state.h"
#include "core/runtime/values/file_list.h"
#include "platform/fs.h"
#include "platform/glob.h"
#include "platform/path.h"

namespace mora {
namespace {

// Carries out file commands by passing paths and bytes to the platform layer and turning its
// errors into command failures. Writing and appending share one routine, which the pipeline forms
// reach by looking the ordinary commands up by name. Listing, globbing and stat collect file
// records and send them through one table builder, or return just the names when List is given.
// The accessor at the end joins this table with the path commands.
constexpr unsigned kDefaultFilePerm = 0644;
constexpr unsigned kDefaultDirPerm = 0755;
// Keeps the nine read, write and execute bits together with set-user-ID, set-group-ID and sticky;
// higher bits in the given number are dropped.
constexpr unsigned kPermBits = 07777;

// :Perm's value as octal text; absent or a bare flag gives the default.
unsigned permission(State& st, const Params& params, unsigned fallback) {
  ValueRef perm = params.get("Perm");
  if (!perm) return fallback;
  std::optional<int64_t> bits =
      perm->IsString() ? parseSignedInBase(perm->text(), 8) : std::nullopt;
  if (!bits) st.fail("malformed permission");
  return static_cast<unsigned>(*bits) & kPermBits;
}

ValueRef writeOrAppend(State& st, const Args& args, const Params& params, bool append) {
  const unsigned perm = permission(st, params, kDefaultFilePerm);
  const std::string path = args[0]->ToString();
  // A lone string is written from where it lies: file contents may be large.
  const bool lone = args.size() == 2 && args[1]->IsString();
  const std::string joined = lone ? std::string() : joinTexts(std::span(args).subspan(1), " ");
  const std::string_view bytes = lone ? std::string_view(args[1]->text()) : joined;
  if (auto status = platform::writeFile(path, bytes, perm, append); !status) {
    st.fail(status.error());
  }
  return st.EmptyString;
}

ValueRef fileTable(State& st, const std::vector<platform::FileInfo>& infos, bool withFullPath) {
  const size_t columns = withFullPath ? kFileColumnNames.size() : kFileColumnNames.size() - 1;
  const std::vector<std::string> names(kFileColumnNames.begin(),
                                       kFileColumnNames.begin() + columns);
  TableRef table = Table::Create(static_cast<int64_t>(infos.size()), names, st.EmptyString);
  for (int64_t row = 0; row < table->H; ++row) {
    const platform::FileInfo& info = infos[row];
    table->SetCell(kName, row, Value::newString(info.name));
    table->SetCell(kSize, row, NewInteger(info.size));
    table->SetCell(kModTime, row, NewInteger(info.mtime));
    table->SetCell(kMode, row, Value::newString(fmt::format("{:04o}", info.mode)));
    table->SetCell(kIsDir, row, st.Bool(info.isDir));
  }
  ValueRef value = Value::newTable(table);
  value->SetFormatter(kFileListFormatter);
  return value;
}

// Takes the names by value so that a caller can move its vector in and the strings are passed on
// without copying.
ValueRef nameList(std::vector<std::string> names) {
  std::vector<ValueRef> items;
  items.reserve(names.size());
  for (std::string& name : names) items.push_back(Value::newString(std::move(name)));
  return Value::newList(std::move(items));
}

ValueRef cmdReadFile(State& st, const Args& args, const Params&) {
  auto bytes = platform::readFile(args[0]->ToString());
  if (!bytes) st.fail(bytes.error());
  return Value::newString(std::move(bytes.value()));
}

ValueRef cmdWriteFile(State& st, const Args& args, const Params& params) {
  return writeOrAppend(st, args, params, false);
}

ValueRef cmdAppendFile(State& st, const Args& args, const Params& params) {
  return writeOrAppend(st, args, params, true);
}

const CommandRef kWriteFile{"Write-File"};
const CommandRef kAppendFile{"Append-File"};

// For pipelines, where the text arrives first: the registered command with text and path
// swapped.
ValueRef writeSwapped(State& st, const Args& args, const Params& params,
                      const CommandRef& command) {
  return command->invoke(st, {args[1], args[0]}, params);
}

ValueRef cmdWriteTo(State& st, const Args& args, const Params& params) {
  return writeSwapped(st, args, params, kWriteFile);
}

ValueRef cmdAppendTo(State& st, const Args& args, const Params& params) {
  return writeSwapped(st, args, params, kAppendFile);
}

ValueRef cmdListDirectory(State& st, const Args& args, const Params& params) {
  const std::string dir = args.empty() ? "." : args[0]->ToString();
  auto entries = platform::listDirectory(dir);
  if (!entries) st.fail(entries.error());
  if (!params.has("List")) return fileTable(st, entries.value(), false);
  std::vector<std::string> names;
  // The names are moved out of the records, which are not used again after this.
  for (platform::FileInfo& info : entries.value()) names.push_back(std::move(info.name));
  return nameList(std::move(names));
}

ValueRef cmdMakeDir(State& st, const Args& args, const Params& params) {
  const unsigned perm = permission(st, params, kDefaultDirPerm);
  const bool force = params.has("Force");
  for (const ValueRef& arg : args) {
    auto status = platform::makeDirectory(arg->ToString(), perm);
    if (!status && !force) st.fail(status.error());
  }
  return st.EmptyString;
}

// An error from the matcher fails the command instead of counting as no match, so the two can be
// told apart.
ValueRef globMatches(State& st, const std::string& name, const ValueRef& pattern) {
  auto match = platform::matchPattern(pattern->ToString(), name);
  if (!match) st.fail(match.error());
  return st.Bool(match.value());
}

ValueRef cmdGlob(State& st, const Args& args, const Params& params) {
  std::string subject = args.empty() ? "*" : args[0]->ToString();
  if (ValueRef pattern = params.get("Pattern")) return globMatches(st, subject, pattern);
  if (platform::endsWithSlash(subject)) subject += '*';
  auto paths = platform::expandGlob(subject);
  if (!paths) st.fail(paths.error());
  if (params.has("List")) return nameList(std::move(paths.value()));
  std::vector<platform::FileInfo> infos;
  for (const std::string& path : paths.value()) {
    auto info = platform::listedFileInfo(path);
    if (!info) st.fail(info.error());
    if (info.value()) infos.push_back(std::move(*info.value()));
  }
  return fileTable(st, infos, false);
}

ValueRef cmdStat(State& st, const Args& args, const Params&) {
  const std::string path = args[0]->ToString();
  auto info = platform::fileInfo(path, true);
  if (!info) st.fail(info.error());
  ValueRef value = fileTable(st, {info.value()}, true);
  // A failure here is tolerated: the row is returned with its fullpath cell as the table was
  // created. Row 0 exists because exactly one record was passed in.
  if (auto full = platform::absolutePath(path)) {
    value->table().SetCell(kFullPath, 0, Value::newString(std::move(full.value())));
  }
  return value;
}

// clang-format off
const CommandEntry kFileCommands[] = {
    {"Read-File", {"cat"}, 1, cmdReadFile},
    {"Write-File", {"write"}, 2, cmdWriteFile},
    {"Append-File", {"append"}, 2, cmdAppendFile},
    {"Write-To", {"to"}, 2, cmdWriteTo},
    {"Append-To", {"appendTo"}, 2, cmdAppendTo},
    {"List-Directory", {"ls"}, 0, cmdListDirectory},
    {"Path-MakeDir", {"mkdir"}, 1, cmdMakeDir},
    {"Path-Glob", {"glob"}, 0, cmdGlob},
    {"Path-Stat", {"stat"}, 1, cmdStat},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> fileCommands() { return kFileCommands; }

}  // namespace mora
