// grimwell-vga: the spell catalogue in a window that behaves as a VGA.
#include <memory>
#include <string>

#include "shell/run_main.h"
#include "window/window_backend.h"

int main(int argc, char** argv) {
  using namespace grimwell;
  // Restore closes the window after the last tones (a closed window too).
  return RunMain(
      argc, argv,
      {"grimwell-vga", GRIMWELL_VERSION, "The spell catalogue in a window that behaves as a VGA."},
      [](std::string& error) -> std::unique_ptr<pc::Backend> {
        auto backend = std::make_unique<platform::WindowBackend>();
        if (!backend->Open(platform::WindowBackend::Options{})) {
          error = backend->Error();
          return nullptr;
        }
        return backend;
      });
}
