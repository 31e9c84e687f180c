// grimwell-vga: the spell catalogue in a window that behaves as a VGA.
#include <cstdio>

#include "platform/machine.h"
#include "platform/run_time.h"
#include "platform/window/window_backend.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  using namespace grimwell;
  // The command line is read, and DIR entered, before the display is touched.
  const int status = HandleCommandLine(
      argc, argv,
      {"grimwell-vga", GRIMWELL_VERSION, "The spell catalogue in a window that behaves as a VGA."});
  if (status != kRunProgram) return status;
  platform::WindowBackend backend;
  if (!backend.Open(platform::WindowBackend::Options{})) {
    std::fprintf(stderr, "grimwell-vga: %s\n", backend.Error().c_str());
    return 1;
  }
  platform::InstallBackend(&backend);
  // Every end, run-time errors and a closed window included, closes the
  // window after the last tones.
  platform::AddExitAction([&backend] { backend.Restore(); });
  platform::Terminate(RunGrimwell());
}
