/*
 * Takes a process from its command line through backend start-up to the run, whose exit code ends
 * it.
 */
#include "shell/run_main.h"

#include <cstdio>

#include "pc/machine.h"
#include "platform/run_time.h"
#include "shell/program.h"

namespace grimwell {

int RunMain(int argc, char** argv, const ProgramInfo& info, const StartBackend& start,
            RunState* state) {
  const int status = HandleCommandLine(argc, argv, info);
  if (status != kRunProgram) return status;
  std::string error;
  const std::unique_ptr<pc::Backend> backend = start(error);
  if (backend == nullptr) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    return 1;
  }
  pc::Backend* const installed = backend.get();
  pc::InstallBackend(installed);
  // Registered before the run, so an end in the middle of it restores too; the plain pointer needs
  // the backend alive until then.
  platform::AddExitAction([installed] { installed->Restore(); });
  platform::Terminate(RunGrimwell(state));
}

}  // namespace grimwell
