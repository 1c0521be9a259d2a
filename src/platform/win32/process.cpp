#include "platform/process.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/program_arguments.h"
#include "platform/program_search.h"
#include "platform/program_wiring.h"
#include "platform/win32/entry_info.h"
#include "platform/win32/file_io.h"
#include "platform/win32/rules/batch_command_line.h"
#include "platform/win32/rules/command_line.h"
#include "platform/win32/rules/program_search_rules.h"
#include "platform/win32/system_folders.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

// Nothing here reaps: a program started without waiting is gone from the system as soon as
// it ends, once its handles are closed, and they are closed at once.
namespace mora::platform {

namespace {

using win32::UniqueHandle;

constexpr DWORD kPipeChunk = 64 * 1024;

// The status of a program ended because its captured output outgrew memory: what a POSIX host
// gives a program killed by SIGKILL, so that a script reads one status on every host.
constexpr UINT kOutOfMemoryStatus = 128 + 9;

// A started program and our ends of its pipes.
struct Child {
  int pid = 0;
  UniqueHandle process;
  UniqueHandle input, output, errors;
};

int lastError() { return static_cast<int>(::GetLastError()); }

HostError startError(const std::string& name, int err) {
  if (win32::isMissing(static_cast<DWORD>(err)) && !win32::hasDirectoryPart(name))
    return {name + ": program not found in PATH"};
  return systemError(name, err);
}

// What CreateProcessW is given: the file it loads and the command line the program parses.
struct Invocation {
  std::string application;
  std::string commandLine;
};

// A batch file is run by the system's own cmd.exe, never one found along PATH.
Result<Invocation> invocationFor(const std::string& name, const std::string& program,
                                 const Arguments& args) {
  if (win32::isBatchFile(program)) {
    const std::string cmd = win32::systemDirectory() + "\\cmd.exe";
    auto line = win32::batchCommandLine(cmd, program, name, args);
    if (!line) return HostError{line.error()};
    return Invocation{cmd, line.value()};
  }
  auto line = win32::commandLine(name, args);
  if (!line) return HostError{line.error()};
  return Invocation{program, line.value()};
}

// Our pipe ends are never inherited: each handle the program gets is a copy made for it.
struct Pipe {
  UniqueHandle read, write;
};

int makePipe(Pipe& pipe) {
  HANDLE read = nullptr, write = nullptr;
  if (!::CreatePipe(&read, &write, nullptr, 0)) return lastError();
  pipe.read = UniqueHandle(read);
  pipe.write = UniqueHandle(write);
  return 0;
}

// An inheritable copy of the handle for the program; none where the shell itself has none.
int inheritableCopy(HANDLE source, UniqueHandle& copy) {
  if (source == nullptr || source == INVALID_HANDLE_VALUE) return 0;
  HANDLE duplicate = nullptr;
  const HANDLE self = ::GetCurrentProcess();
  if (!::DuplicateHandle(self, source, self, &duplicate, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return lastError();
  copy = UniqueHandle(duplicate);
  return 0;
}

int openNull(DWORD access, UniqueHandle& handle) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  handle = UniqueHandle(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      OPEN_EXISTING, 0, nullptr));
  return handle.valid() ? 0 : lastError();
}

// The three handles the program starts with, ours to close once it has them.
struct StandardHandles {
  UniqueHandle in, out, err;
};

int wireInput(const Wiring& wiring, const Pipe& in, HANDLE inputFile, UniqueHandle& handle) {
  switch (wiring.in) {
    case Source::Inherit: return inheritableCopy(::GetStdHandle(STD_INPUT_HANDLE), handle);
    case Source::Null: return openNull(GENERIC_READ, handle);
    case Source::Pipe: return inheritableCopy(in.read.get(), handle);
    case Source::File: return inheritableCopy(inputFile, handle);
  }
  return 0;
}

int wireSink(Sink sink, DWORD standard, const Pipe& pipe, const UniqueHandle& output,
             UniqueHandle& handle) {
  switch (sink) {
    case Sink::Inherit: return inheritableCopy(::GetStdHandle(standard), handle);
    case Sink::Null: return openNull(GENERIC_WRITE, handle);
    case Sink::Capture: return inheritableCopy(pipe.write.get(), handle);
    case Sink::WithOutput: return inheritableCopy(output.get(), handle);
  }
  return 0;
}

int wire(const Wiring& wiring, const Pipe& in, HANDLE inputFile, const Pipe& out, const Pipe& err,
         StandardHandles& handles) {
  if (int rc = wireInput(wiring, in, inputFile, handles.in)) return rc;
  if (int rc = wireSink(wiring.out, STD_OUTPUT_HANDLE, out, handles.out, handles.out)) return rc;
  return wireSink(wiring.err, STD_ERROR_HANDLE, err, handles.out, handles.err);
}

// Names the only handles the program inherits, so that no other inheritable handle of the
// shell's, such as the pipe of another capture, keeps a pipe open after the program ends.
class InheritedHandles {
 public:
  explicit InheritedHandles(const StandardHandles& standard) {
    for (const UniqueHandle* handle : {&standard.in, &standard.out, &standard.err}) {
      if (handle->valid()) handles_.push_back(handle->get());
    }
  }
  ~InheritedHandles() {
    if (initialized_) ::DeleteProcThreadAttributeList(list());
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  // 0 or the error of the failing call.
  int prepare() {
    if (handles_.empty()) return 0;
    SIZE_T size = 0;
    (void)::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);  // asks for the size
    storage_.resize(size);
    if (!::InitializeProcThreadAttributeList(list(), 1, 0, &size)) return lastError();
    initialized_ = true;
    if (!::UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr, nullptr))
      return lastError();
    return 0;
  }
  // None when the program inherits nothing at all.
  LPPROC_THREAD_ATTRIBUTE_LIST get() { return initialized_ ? list() : nullptr; }

 private:
  LPPROC_THREAD_ATTRIBUTE_LIST list() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
  }
  std::vector<HANDLE> handles_;  // read by the list until it is deleted
  std::vector<char> storage_;
  bool initialized_ = false;
};

// `inputFile` is the file a Source::File input reads from.
Result<Child> launch(const std::string& name, const Arguments& args, const Wiring& wiring,
                     HANDLE inputFile = nullptr) {
  if (auto status = refuseNulBytes(name, args); !status) return HostError{status.error()};
  auto program = findProgram(name);
  if (!program) return HostError{program.error()};
  auto invocation = invocationFor(name, program.value(), args);
  if (!invocation) return HostError{invocation.error()};
  Pipe in, out, err;
  int pipeErr = 0;
  if (wiring.in == Source::Pipe) pipeErr = makePipe(in);
  if (wiring.out == Sink::Capture && !pipeErr) pipeErr = makePipe(out);
  if (wiring.err == Sink::Capture && !pipeErr) pipeErr = makePipe(err);
  if (pipeErr) return systemError("pipe", name, pipeErr);

  StandardHandles standard;
  if (int wireErr = wire(wiring, in, inputFile, out, err, standard))
    return systemError("spawn", name, wireErr);
  InheritedHandles inherited(standard);
  if (int listErr = inherited.prepare()) return systemError("spawn", name, listErr);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = standard.in.get();
  startup.StartupInfo.hStdOutput = standard.out.get();
  startup.StartupInfo.hStdError = standard.err.get();
  startup.lpAttributeList = inherited.get();
  const bool inherits = startup.lpAttributeList != nullptr;
  std::wstring application = win32::toWide(invocation.value().application);
  std::wstring commandLine = win32::toWide(invocation.value().commandLine);
  DWORD flags = inherits ? EXTENDED_STARTUPINFO_PRESENT : 0;
  // A shell without a console would have each console program open a window of its own.
  if (::GetConsoleWindow() == nullptr) flags |= CREATE_NO_WINDOW;
  PROCESS_INFORMATION started{};
  // No environment given: the program gets the shell's as it is now, changes included.
  if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, inherits, flags,
                        nullptr, nullptr, &startup.StartupInfo, &started))
    return startError(name, lastError());
  ::CloseHandle(started.hThread);

  Child child;
  child.pid = static_cast<int>(started.dwProcessId);
  child.process = UniqueHandle(started.hProcess);
  child.input = std::move(in.write);
  child.output = std::move(out.read);
  child.errors = std::move(err.read);
  return child;
}

// Feeds the program's input and drains its captured output until all our pipe ends are
// closed. Each pipe moves on a thread of its own, so a program that writes much before it
// reads cannot block us both.
class Pump {
 public:
  Pump(const std::string& name, Child& child, std::string_view input, ProgramRun& run)
      : name_(name), child_(child), input_(input), run_(run) {}

  Result<void> run() {
    std::vector<std::thread> threads;
    int feedErr = 0, outputErr = 0, errorsErr = 0;
    try {
      threads.reserve(2);
      if (child_.input.valid() && input_.empty()) child_.input.reset();
      if (child_.input.valid()) threads.emplace_back([&] { feedErr = feed(); });
      if (child_.errors.valid())
        threads.emplace_back([&] { errorsErr = drain(child_.errors, run_.errors); });
    } catch (const std::exception& e) {
      // Without its thread a pipe would fill and stall the program: it is ended instead.
      end();
      for (auto& thread : threads) thread.join();
      return HostError{"start threads for " + name_ + ": " + e.what()};
    }
    if (child_.output.valid()) outputErr = drain(child_.output, run_.output);
    for (auto& thread : threads) thread.join();
    run_.outOfMemory = outOfMemory_;
    if (run_.outOfMemory) {
      run_.output = std::string();
      run_.errors = std::string();
    }
    if (feedErr) return systemError("write to", name_, feedErr);
    if (int readErr = outputErr ? outputErr : errorsErr)
      return systemError("read from", name_, readErr);
    return {};
  }

 private:
  // A program that stops reading simply loses the rest of its input, as with any pipe.
  int feed() {
    const int err = static_cast<int>(win32::writeAll(child_.input.get(), input_));
    child_.input.reset();
    return err == ERROR_BROKEN_PIPE || err == ERROR_NO_DATA ? 0 : err;
  }

  int drain(UniqueHandle& pipe, std::string& into) {
    int err = 0;
    try {
      err = readAll(pipe, into);
    } catch (const std::bad_alloc&) {
      // The output has outgrown memory: the program is ended, its other pipes then break.
      outOfMemory_ = true;
      end();
    }
    pipe.reset();
    return err;
  }

  // Appends everything up to the end of the pipe (the program's end closed) to `into`.
  static int readAll(const UniqueHandle& pipe, std::string& into) {
    for (;;) {
      const size_t old = into.size();
      into.resize(old + kPipeChunk);
      DWORD got = 0;
      const BOOL ok = ::ReadFile(pipe.get(), into.data() + old, kPipeChunk, &got, nullptr);
      into.resize(old + got);
      if (!ok) {
        const int err = lastError();
        return err == ERROR_BROKEN_PIPE ? 0 : err;
      }
    }
  }

  // One that has ended already cannot be ended again; its own status then stands.
  void end() { (void)::TerminateProcess(child_.process.get(), kOutOfMemoryStatus); }

  const std::string& name_;
  Child& child_;
  std::string_view input_;
  ProgramRun& run_;
  std::atomic<bool> outOfMemory_{false};
};

// Exit codes have 32 bits; read as signed, as cmd's %ERRORLEVEL% shows them, a crash's
// NTSTATUS such as 0xC0000005 reads -1073741819.
Result<int> waitFor(const std::string& name, const UniqueHandle& process) {
  if (::WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED)
    return systemError("wait", name, lastError());
  DWORD code = 0;
  if (!::GetExitCodeProcess(process.get(), &code)) return systemError("wait", name, lastError());
  return static_cast<int>(code);
}

// A file holding the input, for a program we will not stay to feed. The system deletes it
// when its last handle closes: the program's, once it ends.
Result<UniqueHandle> inputFileFor(const std::string& name, const std::string& input) {
  const std::string op = "create input file for";
  wchar_t dir[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, dir);
  if (n == 0) return systemError(op, name, lastError());
  if (n > MAX_PATH) return systemError(op, name, ERROR_BUFFER_OVERFLOW);
  wchar_t path[MAX_PATH];
  if (!::GetTempFileNameW(dir, L"mra", 0, path)) return systemError(op, name, lastError());
  UniqueHandle file(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, win32::kShareAll, nullptr,
                                  CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!file.valid()) {
    const int err = lastError();
    (void)::DeleteFileW(path);
    return systemError(op, name, err);
  }
  if (DWORD err = win32::writeAll(file.get(), input))
    return systemError("write input file for", name, err);
  if (!::SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN))
    return systemError("write input file for", name, lastError());
  return file;
}

}  // namespace

Result<ProgramRun> runWired(const std::string& name, const Arguments& args, Wiring wiring,
                            const Input& input) {
  if (input) wiring.in = Source::Pipe;
  auto child = launch(name, args, wiring);
  if (!child) return HostError{child.error()};
  ProgramRun run;
  run.pid = child.value().pid;
  Result<void> pumped = Pump(name, child.value(), input ? *input : std::string_view(), run).run();
  auto status = waitFor(name, child.value().process);
  if (!pumped) return HostError{pumped.error()};
  if (!status) return HostError{status.error()};
  run.status = status.value();
  return run;
}

Result<int> startProgram(const std::string& name, const Arguments& args, bool discardOutput,
                         const Input& input) {
  Wiring wiring;
  if (discardOutput) wiring.out = wiring.err = Sink::Null;
  UniqueHandle file;
  if (input) {
    auto made = inputFileFor(name, *input);
    if (!made) return HostError{made.error()};
    file = std::move(made.value());
    wiring.in = Source::File;
  }
  auto child = launch(name, args, wiring, file.get());
  if (!child) return HostError{child.error()};
  return child.value().pid;
}

}  // namespace mora::platform
