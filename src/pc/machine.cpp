#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>

namespace grimwell::pc {
namespace {

class StandInBackend final : public Backend {
 public:
  void Present(const Display&) override {}
  bool KeyWaiting(const Display&) override { return false; }
  PcKey ReadKey(const Display&) override {
    // With no key source there is no key to return, so the message goes out and the run aborts.
    std::fputs("grimwell: no keyboard attached\n", stderr);
    std::abort();
  }
  void Sound(std::span<const Tone>) override {}
  void Delay(const Display&, int) override {}
  void WaitRetrace(const Display&) override {}
  bool IsVga() const override { return false; }
  bool HasGraphicsMode() const override { return false; }
  void Restore() override {}
};

StandInBackend stand_in;
Backend* installed_backend = &stand_in;

}  // namespace

Display& TheDisplay() {
  // Built on the first call, so its mode is set before any caller sees it.
  static Display display;
  return display;
}

Backend& TheBackend() {
  return *installed_backend;
}

// Only the pointer is kept, so the backend must outlive its use here.
void InstallBackend(Backend* backend) {
  installed_backend = backend != nullptr ? backend : &stand_in;
}

bool KeyPressed() {
  return installed_backend->KeyWaiting(TheDisplay());
}
PcKey ReadKey() {
  return installed_backend->ReadKey(TheDisplay());
}
void DiscardKeys() {
  while (KeyPressed()) ReadKey();
}
void KeepResponsive() {
  // The answer is dropped; the poll itself gives the backend its turn.
  installed_backend->KeyWaiting(TheDisplay());
}
bool InputWaiting() {
  return installed_backend->InputWaiting(TheDisplay());
}
Input ReadInput() {
  return installed_backend->ReadInput(TheDisplay());
}
void SetMouseReporting(bool on) {
  installed_backend->SetMouseReporting(on);
}
void Sound(std::span<const Tone> tones) {
  installed_backend->Sound(tones);
}
void Delay(int ms) {
  installed_backend->Delay(TheDisplay(), ms);
}
void WaitRetrace() {
  installed_backend->WaitRetrace(TheDisplay());
}
void Present() {
  installed_backend->Present(TheDisplay());
}
void EndRun() {
  installed_backend->EndRun(TheDisplay());
}

}  // namespace grimwell::pc
