// The window backend: the system in an SDL window that behaves as a VGA.
// The screen is the 720x400 picture of vga_renderer.h, scaled by a whole
// factor to fit the desktop (the window keeps that factor and the aspect
// when resized); keys come from key_map.h; tones play as square waves on the
// audio device, queued without waiting, and silently nowhere when there is
// no device; the vertical retrace comes 70 times a second.
//
// Closing the window asks close_guard.h: refused, it sounds the Beep and the
// program goes on; allowed, the close action ends the program (by default
// as Bye does). Ctrl-C, Ctrl-Break and SIGINT from outside call the break
// handler (break_keys.h).
//
// While the window is open the process's signal handlers are installed
// (process_signals.h). The window never waits on their self-pipe, so
// SIGTERM and SIGHUP end the process from the handler at once, whatever the
// program is doing, with 128 + the signal. SIGTSTP (Ctrl-Z in the shell
// that started the program) stops the process at the next look at the
// events, leaving the window as it is; once continued (fg), or after a stop
// from elsewhere, the whole picture is drawn again.
//
// The mouse pointer shows over the window. While mouse reporting is on,
// buttons and the wheel come as mouse events in cells of the screen
// (mouse_map.h), beside the keys.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pc/backend.h"
#include "vga/vga_renderer.h"

namespace grimwell::platform {

// Returns the start of the next vertical retrace after now (all in
// nanoseconds on one clock): the retraces fall every 1/70 s from epoch on,
// and a retrace that starts exactly now counts as the next.
std::uint64_t NextRetraceNs(std::uint64_t now_ns, std::uint64_t epoch_ns);

class WindowBackend final : public pc::Backend {
 public:
  struct Options {
    std::string title = "grimwell";
    int scale = 0;  // whole factor of 720x400; 0 fits the desktop
  };

  WindowBackend() = default;
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Opens the window (and the audio device when there is one). False when
  // the video system or the window cannot start; Error() then says why.
  bool Open(const Options& options);
  bool IsOpen() const { return window_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Takes every event SDL has waiting: keys and mouse events into the queue
  // (mouse events only while reporting is on), the break keys (and the
  // SIGINTs received) to the break handler, a close request to the close
  // guard, exposure to a redraw; stops on SIGTSTP.
  void PumpEvents();
  std::size_t KeysQueued() const;

  // --- what the window did, for tests ---
  int Scale() const { return scale_; }
  bool HasAudio() const { return audio_ != 0; }
  const VgaFrame& ShownFrame() const { return frame_; }
  int frames_shown = 0;
  int sounds_requested = 0;
  std::vector<pc::Tone> last_tones;

  // Backend
  void Present(const pc::Display& display) override;
  bool KeyWaiting(const pc::Display& display) override;
  pc::PcKey ReadKey(const pc::Display& display) override;
  bool InputWaiting(const pc::Display& display) override;
  pc::Input ReadInput(const pc::Display& display) override;
  void SetMouseReporting(bool on) override { mouse_on_ = on; }
  void Sound(std::span<const pc::Tone> tones) override;
  void Delay(const pc::Display& display, int ms) override;
  void WaitRetrace(const pc::Display& display) override;
  bool IsVga() const override { return true; }
  bool HasGraphicsMode() const override { return true; }
  void Restore() override;

 private:
  // Shows the display if it, the blink phase or the window changed; a poll
  // (throttled) skips it when the last frame went out only just now.
  void Show(const pc::Display& display, bool throttled);
  void HandleEvent(const SDL_Event& event);
  // Acts on the signals that have come: breaks, a stop, a continue.
  void HandleSignals();
  bool CursorPhase(std::uint64_t now_ms) const;
  void OpenAudio();
  void HandleMouse(const SDL_Event& event);
  // Drops the mouse events queued before a key: key reads pass over them.
  void DropMouseAhead();
  // Waits for the next event or the cursor's next blink.
  void WaitEvent();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  int audio_rate_ = 0;
  int scale_ = 1;
  std::string error_;
  bool signals_installed_ = false;

  std::deque<pc::Input> inputs_;
  bool mouse_on_ = false;
  int pointer_col_ = 0;  // the cell under the pointer, 0 and 0 when it is away
  int pointer_row_ = 0;
  VgaFrame frame_;
  pc::Display shown_;  // what the last frame showed
  bool shown_phase_ = false;
  bool have_shown_ = false;  // false until the first frame, and after exposure
  std::uint64_t last_show_ms_ = 0;
  std::uint64_t epoch_ns_ = 0;
};

}  // namespace grimwell::platform
