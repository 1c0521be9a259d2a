#include "core/runtime/values/file_list.h"

#include <fmt/format.h>

#include "core/runtime/values/table.h"
#include "core/runtime/lib/time_format.h"

namespace mora {
namespace {

constexpr std::string_view kTypeLetters = "dalTLDpSugct?";
constexpr int kHighestTypeBit = 31;
constexpr std::string_view kPermissionLetters = "rwxrwxrwx";

std::string typeLetters(uint32_t mode) {
  std::string letters;
  for (size_t k = 0; k < kTypeLetters.size(); ++k) {
    if (mode & (uint32_t{1} << (kHighestTypeBit - k))) letters += kTypeLetters[k];
  }
  return letters.empty() ? "-" : letters;
}

std::string permissionLetters(uint32_t mode) {
  std::string letters;
  for (size_t k = 0; k < kPermissionLetters.size(); ++k) {
    const bool set = mode & (uint32_t{1} << (kPermissionLetters.size() - 1 - k));
    letters += set ? kPermissionLetters[k] : '-';
  }
  return letters;
}

// Applies `readable` to the cell of `col` in every row, if the table has that column.
template <class Readable>
void rewriteColumn(Table& t, int64_t col, Readable readable) {
  for (int64_t r = 0; col < t.W && r < t.H; ++r) {
    t.SetCell(col, r, Value::newString(readable(*t.Cell(col, r))));
  }
}

}  // namespace

std::string prettyFileSize(int64_t n) {
  if (n < 1024) return fmt::format("{}B", n);
  int64_t q = n / 1024;
  int unit = 0;
  double divisor = 1024;
  while (q >= 1024) {
    q /= 1024;
    ++unit;
    divisor *= 1024;
  }
  return fmt::format("{:.1f}{}iB", static_cast<double>(n) / divisor, "KMGTPE"[unit]);
}

// RFC 1123 with the local zone's abbreviation; an instant without a local date stays seconds.
std::string fileTimeText(int64_t seconds) {
  return formatLocalTime(seconds, "%a, %d %b %Y %H:%M:%S %Z").value_or(std::to_string(seconds));
}

std::string fileModeText(uint32_t mode) { return typeLetters(mode) + permissionLetters(mode); }

ValueRef formatFileList(const ValueRef& v) {
  if (!v->IsTable()) return v;
  TableRef t = v->table().Clone();
  rewriteColumn(*t, kSize, [](const Value& c) { return prettyFileSize(c.ToInteger()); });
  rewriteColumn(*t, kModTime, [](const Value& c) { return fileTimeText(c.ToInteger()); });
  rewriteColumn(*t, kMode,
                [](const Value& c) { return fileModeText(static_cast<uint32_t>(c.ToOctal())); });
  return Value::newTable(t);
}

ValueRef fileListFormatter(State&, const ValueRef& v) { return formatFileList(v); }

}  // namespace mora
