// The main of each program of the system, whatever its backend: the command
// line first, then the backend, then the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pc/backend.h"
#include "shell/command_line.h"
#include "shell/program.h"

namespace grimwell {

// Makes and starts a program's backend: the started backend, or null with
// the reason in error.
using StartBackend = std::function<std::unique_ptr<pc::Backend>(std::string& error)>;

// Reads the command line (and enters DIR) before the backend is made, then
// makes and starts it, installs it and runs the program on it to the end of
// the process. Every end, run-time errors included, restores the backend
// first. Returns only when the program is not to run: the command line's
// exit status, or 1 after "NAME: REASON" on standard error when the backend
// cannot start. A state given is kept up to date while the run goes on
// (RunGrimwell).
int RunMain(int argc, char** argv, const ProgramInfo& info, const StartBackend& start,
            RunState* state = nullptr);

}  // namespace grimwell
