#include "platform/machine.h"

#include <cstdio>

#include "platform/run_time.h"

namespace grimwell::platform {
namespace {

// Input calls not overridden here keep Backend's own behaviour.
class StandInBackend final : public Backend {
 public:
  void Present(const Display&) override {}
  bool KeyWaiting(const Display&) override { return false; }
  PcKey ReadKey(const Display&) override {
    std::fputs("grimwell: no keyboard attached\n", stderr);
    RunError(0);
  }
  void Sound(std::span<const Tone>) override {}
  void Delay(const Display&, int) override {}
  void WaitRetrace(const Display&) override {}
  bool IsVga() const override { return false; }
  bool HasGraphicsMode() const override { return false; }
  void Restore() override {}
};

StandInBackend g_stand_in;
Backend* g_backend = &g_stand_in;

}  // namespace

Display& TheDisplay() {
  static Display display;
  return display;
}

Backend& TheBackend() {
  return *g_backend;
}

void InstallBackend(Backend* backend) {
  g_backend = backend != nullptr ? backend : &g_stand_in;
}

bool KeyPressed() {
  return g_backend->KeyWaiting(TheDisplay());
}
PcKey ReadKey() {
  return g_backend->ReadKey(TheDisplay());
}
void DiscardKeys() {
  while (KeyPressed()) ReadKey();
}
void KeepResponsive() {
  g_backend->KeyWaiting(TheDisplay());
}
bool InputWaiting() {
  return g_backend->InputWaiting(TheDisplay());
}
Input ReadInput() {
  return g_backend->ReadInput(TheDisplay());
}
void SetMouseReporting(bool on) {
  g_backend->SetMouseReporting(on);
}
void Sound(std::span<const Tone> tones) {
  g_backend->Sound(tones);
}
void Delay(int ms) {
  g_backend->Delay(TheDisplay(), ms);
}
void WaitRetrace() {
  g_backend->WaitRetrace(TheDisplay());
}
void Present() {
  g_backend->Present(TheDisplay());
}

}  // namespace grimwell::platform
