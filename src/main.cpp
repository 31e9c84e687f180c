// grimwell: the spell catalogue in a terminal.
#include <cstdio>
#include <string>

#include "platform/machine.h"
#include "platform/run_time.h"
#include "platform/terminal/terminal_backend.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  using namespace grimwell;
  // The command line is read, and DIR entered, before the terminal is touched.
  const int status = HandleCommandLine(
      argc, argv,
      {"grimwell", GRIMWELL_VERSION, "The spell catalogue, full screen in the terminal."});
  if (status != kRunProgram) return status;
  platform::TerminalBackend backend;
  std::string error;
  if (!backend.Start(error)) {
    std::fprintf(stderr, "grimwell: %s\n", error.c_str());
    return 1;
  }
  platform::InstallBackend(&backend);
  // Every end, run-time errors included, leaves the terminal as it was found.
  platform::AddExitAction([&backend] { backend.Restore(); });
  platform::Terminate(RunGrimwell());
}
