// Arguments that are hard to pass on a Windows command line, shared by the unit test (against
// a model of the C runtime's parser) and the Windows unit tests (against the system's own).
#pragma once

#include <random>
#include <string>
#include <vector>

namespace mora::platform::win32 {

inline std::vector<std::string> trickyArguments() {
  // clang-format off
  return {
      "", " ", "\t", "a b", "a\tb", "\"", "\"\"", "a\"b", "\"a b\"", "\\", "\\\\", "a\\",
      "a\\\\", "a\\\"b", "a\\\\\"b", "\\\"", "a b\\", "a b\\\\", "\\\\server\\share\\",
      "C:\\Program Files\\x\\", "x\ny", "\v", "a\"\"b", "\\\"\"\\", "^&|<>%!", "é ü 😀", "' '",
      "--opt=\"v w\"", "end with space ",
  };
  // clang-format on
}

// `count` lists of up to four arguments of up to eight characters among blanks, tabs,
// newlines, quotes, backslashes and letters; the same lists for the same seed.
inline std::vector<std::vector<std::string>> randomArgumentLists(unsigned seed, int count) {
  std::mt19937 random(seed);
  const std::string alphabet = " \t\"\\ab\n";
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  std::vector<std::vector<std::string>> lists(static_cast<size_t>(count));
  for (auto& args : lists) {
    args.resize(below(5));
    for (auto& arg : args) {
      for (size_t n = below(9); n > 0; --n) arg += alphabet[below(alphabet.size())];
    }
  }
  return lists;
}

}  // namespace mora::platform::win32
