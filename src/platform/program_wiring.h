// How the standard streams of a program the shell starts are connected. Used by the process
// starters only: the calls of process.h that differ in their wiring alone are made once
// (process.cpp); runWired and startProgram are each host's.
#pragma once

#include <string>

#include "platform/host_error.h"
#include "platform/process.h"

namespace mora::platform {

// File: a file startProgram has made of the input, for a program it does not stay to feed.
enum class Source { Inherit, Null, Pipe, File };
// WithOutput: wherever the program's standard output goes.
enum class Sink { Inherit, Null, Capture, WithOutput };

struct Wiring {
  Source in = Source::Inherit;
  Sink out = Sink::Inherit;
  Sink err = Sink::Inherit;
};

// Starts the program so wired, its standard input a pipe fed with `input` when there is one,
// moves the bytes of its pipes until they close and waits for it.
Result<ProgramRun> runWired(const std::string& name, const Arguments& args, Wiring wiring,
                            const Input& input);

}  // namespace mora::platform
