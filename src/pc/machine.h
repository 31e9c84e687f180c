// The one machine of the run: the display every layer writes to, and the
// backend that shows it and supplies keys, sound and time.
#pragma once

#include <cstddef>
#include <span>

#include "pc/backend.h"
#include "pc/display.h"
#include "pc/keys.h"

namespace grimwell::pc {

Display& TheDisplay();

// Returns the backend in use. Until one is installed a quiet built-in
// stand-in answers (no keys waiting; reading a key ends the program with an
// error).
Backend& TheBackend();
// Installs a backend (not owned); nullptr goes back to the stand-in.
void InstallBackend(Backend* backend);

// Keyboard services.
bool KeyPressed();
PcKey ReadKey();
void DiscardKeys();  // reads and drops every key that is waiting
// Lets the backend act on what came during a long wait outside it (a
// signal, a break key); keys typed stay waiting.
void KeepResponsive();

// Mouse services: keys and mouse events in the order they came.
bool InputWaiting();
Input ReadInput();
void SetMouseReporting(bool on);

// Speaker and timer services.
void Sound(std::span<const Tone> tones);
void Delay(int ms);
void WaitRetrace();
void Present();
// Calls the backend's EndRun: the device given back at the orderly end.
void EndRun();

}  // namespace grimwell::pc
