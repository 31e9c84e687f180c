// grimwell: the spell catalogue in a terminal.
#include <memory>
#include <string>

#include "shell/run_main.h"
#include "terminal/terminal_backend.h"

int main(int argc, char** argv) {
  using namespace grimwell;
  // Restore leaves the terminal as it was found.
  return RunMain(
      argc, argv,
      {"grimwell", GRIMWELL_VERSION, "The spell catalogue, full screen in the terminal."},
      [](std::string& error) -> std::unique_ptr<pc::Backend> {
        auto backend = std::make_unique<platform::TerminalBackend>();
        if (!backend->Start(error)) return nullptr;
        return backend;
      });
}
