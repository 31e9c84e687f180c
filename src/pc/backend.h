// A backend shows the Display and supplies keys, sound and time. The terminal
// program uses the terminal backend; tests use the virtual one
// (virtual/, which no shipped program links).
#pragma once

#include <cstddef>
#include <span>

#include "pc/display.h"
#include "pc/keys.h"
#include "pc/mouse.h"

namespace grimwell::pc {

struct Tone {
  int hz = 0;  // 0 is silence
  int ms = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the display as it is now (only what changed goes out).
  virtual void Present(const Display& display) = 0;
  // Tells whether a key is waiting; presents first.
  virtual bool KeyWaiting(const Display& display) = 0;
  // Waits for one whole key; presents first. Mouse events that come before
  // it are dropped: where the program waits for a key, the mouse does
  // nothing. KeyWaiting drops those it finds ahead of a key in the same way.
  virtual PcKey ReadKey(const Display& display) = 0;
  // Tells whether a key or a mouse event is waiting; presents first.
  virtual bool InputWaiting(const Display& display) { return KeyWaiting(display); }
  // Waits for a key or a mouse event, whichever comes first; presents first.
  // A backend without a mouse gives keys only.
  virtual Input ReadInput(const Display& display) { return Input::Key(ReadKey(display)); }
  // Switches mouse reporting on or off; it is off until switched on. A
  // backend without a mouse does nothing.
  virtual void SetMouseReporting(bool on) { static_cast<void>(on); }
  // Sounds a sequence of tones (Beep, ErrorBeep).
  virtual void Sound(std::span<const Tone> tones) = 0;
  // Waits ms milliseconds, still presenting the screen.
  virtual void Delay(const Display& display, int ms) = 0;
  // Returns at the next vertical retrace.
  virtual void WaitRetrace(const Display& display) = 0;
  // Reports whether the palette (DAC registers) is honoured.
  virtual bool IsVga() const = 0;
  // Reports whether the 320x200 palette mode can be shown.
  virtual bool HasGraphicsMode() const = 0;
  // Ends the run in order, once the display is back in plain text mode:
  // brings back what was on the device before the program, as the mode set
  // at the end of a run brought back the console, and the closing sound
  // that follows sounds there. The terminal is given back; a window shows the cleared
  // screen and stays until Restore, which lets the last tones play.
  virtual void EndRun(const Display& display) { Present(display); }
  // Leaves the device as it was found (terminal modes, colours, cursor).
  virtual void Restore() = 0;
};

}  // namespace grimwell::pc
