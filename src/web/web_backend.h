// The web backend: the system in a page of the browser, compiled to
// WebAssembly. The screen is the VGA window's 720x400 picture
// (vga_renderer.h), handed to the page's canvas at every change together with
// a text copy of the 80x25 screen; keys, the break keys and the mouse come
// from the page's queue of input (page/grimwell.js fills it from the
// browser's events); tones go to the page's square-wave oscillators; the
// vertical retrace comes 70 times a second.
//
// Every wait (a key, a delay, a retrace) gives the browser its turn, and so
// does a poll for a key every 40 ms, so the page answers while a long command
// runs. Before each wait for a key, what the program
// changed in its files is written to the browser's storage.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/backend.h"
#include "vga/vga_renderer.h"

namespace grimwell::platform {

// What the page's panel shows of the run beside the screen.
struct PageStatus {
  int loaded = -1;  // spells in the catalogue; -1 while no run goes on
  int tagged = 0;
  bool close_allowed = true;  // leaving the run now would lose nothing
  friend bool operator==(const PageStatus&, const PageStatus&) = default;
};

class WebBackend final : public pc::Backend {
 public:
  using StatusSource = std::function<PageStatus()>;
  // Runs a request of the page's panel (an import, an export) and gives its
  // answer; requests are fields separated by newlines, the first its name.
  using ToolRunner = std::function<std::string(const std::string& request)>;

  WebBackend() = default;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Sets where the panel's counts come from; it is asked before each wait
  // for input and at each turn given to the browser.
  void SetStatusSource(StatusSource source) { status_source_ = std::move(source); }
  // Sets who answers the panel's requests. The page asks while the program
  // waits for input; they run there, in the program's own flow.
  void SetToolRunner(ToolRunner runner) { tool_runner_ = std::move(runner); }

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
  // Moves what the page has queued into inputs_ (break keys to the break
  // handler, mouse events only while reporting is on).
  void TakePageInput();
  // Shows the display if it or the cursor's blink phase changed.
  void Show(const pc::Display& display);
  // Gives the browser a turn at a poll, when the last one was long enough
  // ago: shows the display, sends the status, lets the browser run and takes
  // what the page queued then. Between turns nothing can have come (the page
  // runs only in them) and nothing shown could be painted, so a poll costs
  // nothing.
  void PollTurn(const pc::Display& display);
  // Records that the browser had its turn just now.
  void TurnTaken();
  // Shows the display and the status, waits until input comes or the
  // cursor's next blink, whichever is first, then runs the page's tool
  // requests.

  void WaitInput(const pc::Display& display);
  void SendStatus();
  void RunPageTools();
  // Sends the page its table of code page 437, for the text it prints.
  void SendCodePage();
  void DropMouseAhead();

  std::deque<pc::Input> inputs_;
  bool mouse_on_ = false;
  VgaFrame frame_;
  // The picture and the text copy as last handed to the page: a frame
  // sends only the rows of pixels that differ, and the text only when it
  // differs.
  std::vector<std::uint32_t> rgba_;
  std::string text_;
  std::string shown_text_;
  bool shown_graphics_ = false;
  pc::Display shown_;
  bool shown_phase_ = false;
  bool have_shown_ = false;
  double last_yield_ms_ = 0;
  double last_clock_ms_ = 0;
  int clock_stride_ = 1;
  int polls_unclocked_ = 0;
  double epoch_ms_ = -1;
  StatusSource status_source_;
  ToolRunner tool_runner_;
  PageStatus sent_status_;
  bool status_sent_ = false;
};

}  // namespace grimwell::platform
