// mora-test-tool: the one program the golden cases start, in place of sh, printf, cat or od, so
// that a case runs alike on every host. Its arguments are steps, done in order:
//
//   out TEXT          writes TEXT to standard output as it is (no line feed added)
//   err TEXT          writes TEXT to standard error as it is
//   args ARG...       writes each further argument as <ARG> and a line feed; the last step
//   lines ARG...      writes each further argument and a line feed; the last step
//   bytes N           writes N bytes "x" to standard output
//   cat               copies standard input to standard output
//   count             writes the number of bytes on standard input and a line feed
//   env NAME          writes the variable's value; ends with status 1 when it is unset
//   ppid              writes its parent's process id
//   parent-exe        writes the full path of its parent's program
//   cwd               writes the current directory
//   sleep-until FILE  waits until FILE exists; ends with status 2 after a minute without it
//   write FILE TEXT   writes TEXT into FILE through a temporary name, so FILE appears whole
//   exit N            ends with status N (the status is 0 when no step ends it)
//
// An unknown step or a missing operand ends it with status 125 and a line on standard error.
// Texts are bytes. On Windows too: the arguments come from the wide command line (the C
// runtime's parser) as UTF-8, what is written is UTF-8, and the standard streams are binary,
// so no CR is added before a line feed.
//
// Reaching it: the golden harness puts the directory of the built program first on PATH
// (<build>/tests/tool, mora-test-tool.exe on Windows), so the cases name it "mora-test-tool".
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace {

using Args = std::vector<std::string>;

void put(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

[[noreturn]] void fail(const std::string& why) {
  put(stderr, "mora-test-tool: " + why + "\n");
  std::exit(125);
}

std::string readAll(std::FILE* stream) {
  std::string data;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) data.append(buffer, n);
  return data;
}

bool exists(const std::string& path) {
  std::ifstream file(path);
  return file.good();
}

#ifdef _WIN32
std::string utf8(const std::wstring& wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                      nullptr, nullptr);
  return text;
}

std::wstring wide(const std::string& text) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), n);
  return result;
}

bool variable(const std::string& name, std::string& value) {
  const std::wstring key = wide(name);
  std::wstring buffer(32768, L'\0');  // the largest value the system holds
  SetLastError(ERROR_SUCCESS);
  const DWORD n =
      GetEnvironmentVariableW(key.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
  value = utf8(buffer.substr(0, n));
  return true;
}

unsigned long parentId() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  unsigned long parent = 0;
  for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parent;
}

std::string parentProgram() {
  HANDLE parent = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId());
  if (parent == nullptr) fail("cannot open the parent process");
  wchar_t path[32768];
  DWORD size = 32768;
  const BOOL ok = QueryFullProcessImageNameW(parent, 0, path, &size);
  CloseHandle(parent);
  if (!ok) fail("cannot read the parent's program");
  return utf8({path, size});
}

std::string currentDirectory() {
  wchar_t path[32768];
  const DWORD n = GetCurrentDirectoryW(32768, path);
  return utf8({path, n});
}

bool replace(const std::string& from, const std::string& to) {
  return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
bool variable(const std::string& name, std::string& value) {
  const char* found = std::getenv(name.c_str());
  if (found == nullptr) return false;
  value = found;
  return true;
}

unsigned long parentId() { return static_cast<unsigned long>(getppid()); }

std::string parentProgram() {
  char path[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(parentId()) + "/exe";
  const ssize_t n = readlink(link.c_str(), path, sizeof path);
  if (n <= 0) fail("cannot read " + link);
  return {path, static_cast<size_t>(n)};
}

std::string currentDirectory() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) == nullptr) fail("cannot read the current directory");
  return path;
}

bool replace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}
#endif

void writeWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".partial";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << text;
    if (!file.flush()) fail("cannot write " + temporary);
  }
  if (!replace(temporary, path)) fail("cannot rename " + temporary + " to " + path);
}

// In pieces, so that any amount can be written.
void writeBytes(unsigned long long count) {
  const std::string piece(65536, 'x');
  for (; count >= piece.size(); count -= piece.size()) put(stdout, piece);
  put(stdout, piece.substr(0, count));
}

void sleepUntil(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) std::exit(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs the steps from args[i] on; returns the status to end with.
int run(const Args& args) {
  size_t i = 0;
  auto operand = [&](const std::string& step) -> const std::string& {
    if (i >= args.size()) fail(step + " needs an operand");
    return args[i++];
  };
  while (i < args.size()) {
    const std::string step = args[i++];
    if (step == "out") {
      put(stdout, operand(step));
    } else if (step == "err") {
      put(stderr, operand(step));
    } else if (step == "args") {
      for (; i < args.size(); ++i) put(stdout, "<" + args[i] + ">\n");
    } else if (step == "lines") {
      for (; i < args.size(); ++i) put(stdout, args[i] + "\n");
    } else if (step == "bytes") {
      writeBytes(std::strtoull(operand(step).c_str(), nullptr, 10));
    } else if (step == "cat") {
      put(stdout, readAll(stdin));
    } else if (step == "count") {
      put(stdout, std::to_string(readAll(stdin).size()) + "\n");
    } else if (step == "env") {
      std::string value;
      if (!variable(operand(step), value)) return 1;
      put(stdout, value);
    } else if (step == "ppid") {
      put(stdout, std::to_string(parentId()));
    } else if (step == "parent-exe") {
      put(stdout, parentProgram());
    } else if (step == "cwd") {
      put(stdout, currentDirectory());
    } else if (step == "sleep-until") {
      sleepUntil(operand(step));
    } else if (step == "write") {
      const std::string& path = operand(step);
      writeWhole(path, operand(step));
    } else if (step == "exit") {
      return std::atoi(operand(step).c_str());
    } else {
      fail("unknown step " + step);
    }
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  for (int fd = 0; fd <= 2; ++fd) _setmode(fd, _O_BINARY);
  Args args;
  for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i]));
  return run(args);
}
#else
int main(int argc, char** argv) { return run(Args(argv + 1, argv + argc)); }
#endif
