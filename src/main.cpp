// grimwell: the spell catalogue in a terminal. It reads no command line.
#include <cstdio>
#include <string>

#include "platform/machine.h"
#include "platform/run_time.h"
#include "platform/terminal_backend.h"
#include "shell/program.h"

int main() {
  using namespace grimwell;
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
