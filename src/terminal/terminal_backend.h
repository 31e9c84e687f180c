// The terminal backend: what the program `grimwell` runs on. It shows the
// display in a terminal through its terminfo entry (ncurses' terminfo layer)
// and reads whole PC keys from it.
//
// - Start puts the terminal in raw mode, on the alternate screen, with the
//   cursor hidden; each change pushes an undo step, and Restore runs them in
//   reverse. Restore is idempotent, and runs on every end the backend knows:
//   destruction, the run-time's exit actions, SIGTERM and SIGHUP (which then
//   end the process with 128 + the signal, at once even while the program is
//   busy), fatal signals (a fixed restore string, then the signal goes on).
//   Input that hangs up or stops being a descriptor ends the run as SIGHUP.
//   The modes are set and restored through a descriptor the backend takes at
//   Start, so they come back even when standard input has gone.
// - Ctrl-C typed (byte 3, as raw mode delivers it) and SIGINT from outside
//   call the break handler (break_keys.h) in the main flow; they are never
//   keys. Ctrl-Z and SIGTSTP restore the terminal, stop the process and, once
//   it is continued, set the terminal up again and redraw the whole screen.
//   SIGCONT alone (after a stop from elsewhere) also sets the modes again and
//   redraws. A resize redraws at the new size.
// - Mouse reporting (buttons and wheel, SGR coordinates; no motion) is on
//   once SetMouseReporting asks for it, where the terminal's entry names a
//   mouse: the change is one more undo step, so every way out switches it
//   off, a suspend too, and a resume switches it on again. Mouse events come
//   in cells of the 80x25 screen as it stands in the terminal (centred in a
//   larger one); a point off it comes as cell 0, 0.
// - Sound rings the terminal's bell once per call and never waits; Delay
//   waits while still presenting and reading keys; WaitRetrace returns at the
//   next 1/70 s tick.
// - IsVga is true where the terminal takes 24-bit colour, so the palette is
//   shown as set; elsewhere the nearest colours stand in for it.
// - After Restore the backend is inert: nothing is drawn, no key is waiting,
//   and ReadKey answers Esc.
#pragma once

#include <termios.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/backend.h"
#include "terminal/colour_map.h"
#include "terminal/key_parser.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_output.h"

namespace grimwell::platform {

class TerminalBackend final : public pc::Backend {
 public:
  struct Options {
    int in_fd = 0;
    int out_fd = 1;
    const char* term = nullptr;       // terminfo entry; nullptr: $TERM
    const char* colorterm = nullptr;  // nullptr: $COLORTERM
    int esc_timeout_ms = KeyParser::kDefaultEscTimeoutMs;
    bool install_signals = true;
    bool alternate_screen = true;
  };

  TerminalBackend();
  explicit TerminalBackend(const Options& options);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Sets the terminal up; false with a reason when it cannot (no terminal,
  // no such terminal type). A failed Start leaves the terminal as it was.
  bool Start(std::string& error);
  bool Active() const { return active_; }

  ColourMode Colours() const { return mode_; }
  Geometry Size() const { return geometry_; }
  const TerminalCaps& Caps() const { return caps_; }
  // Returns the names of the steps Restore has yet to undo, oldest first
  // (for tests).
  std::vector<std::string> UndoSteps() const;

  // Backend
  void Present(const pc::Display& display) override;
  bool KeyWaiting(const pc::Display& display) override;
  pc::PcKey ReadKey(const pc::Display& display) override;
  bool InputWaiting(const pc::Display& display) override;
  pc::Input ReadInput(const pc::Display& display) override;
  void SetMouseReporting(bool on) override;
  void Sound(std::span<const pc::Tone> tones) override;
  void Delay(const pc::Display& display, int ms) override;
  void WaitRetrace(const pc::Display& display) override;
  bool IsVga() const override { return mode_ == ColourMode::kTrueColour; }
  bool HasGraphicsMode() const override { return false; }
  // Restores the terminal; the bell still rings there after it.
  void EndRun(const pc::Display& display) override;
  void Restore() override;

 private:
  struct UndoStep {
    std::string what;
    std::string bytes;             // written to the terminal
    std::function<void()> action;  // then run
  };

  bool EnterTerminal(std::string& error);
  void LeaveTerminal();
  void Push(std::vector<UndoStep>& stack, std::string what, std::string bytes,
            std::function<void()> action);
  static void Unwind(std::vector<UndoStep>& stack, int out_fd);
  void ArmFatalRestore();
  // Has the terminal raise SIGIO when input arrives (when the signal
  // handlers are installed), so KeyWaiting needs no system call to know.
  void EnableInputSignal();
  Geometry QuerySize() const;
  void Suspend();
  // Waits up to timeout_us (-1: no limit, 0: not at all) for input or a
  // signal, reads what is there and acts on signals. Returns at once when a
  // key is ready.
  void Pump(long long timeout_us);
  void HandleSignals();
  void TakeParsedKeys();
  // Turns the terminal cell of a mouse report into a cell of the screen (0
  // and 0 off it) and stamps the event with the time now.
  pc::MouseEvent OnScreen(pc::MouseEvent ev) const;
  // Drops the mouse events queued before a key: key reads pass over them.
  void DropMouseAhead();
  void SwitchMouse(bool on);
  void Write(const std::string& bytes);
  void Draw(const pc::Display& display);

  Options options_;
  int tty_fd_ = -1;  // the terminal, held from Start: its modes are set through it
  TerminalCaps caps_;
  ColourMode mode_ = ColourMode::k16;
  KeyParser parser_;
  std::deque<pc::Input> inputs_;
  bool mouse_wanted_ = false;
  bool active_ = false;
  bool given_back_ = false;  // by EndRun: restored, and the closing bell to come
  bool output_lost_ = false;
  bool in_terminal_ = false;
  bool pumping_ = false;
  termios saved_modes_{};
  termios raw_modes_{};
  std::vector<UndoStep> process_undo_;   // signals, exit action
  std::vector<UndoStep> terminal_undo_;  // modes, screen, cursor, colours
  Geometry geometry_;
  TerminalFrame last_;
  bool have_last_ = false;
  long long last_tick_us_ = 0;
  long long last_busy_us_ = 0;  // KeyWaiting's last present and poll
  bool async_input_ = false;    // SIGIO tells of input
  bool more_input_ = false;     // the last read may have left bytes unread
};

}  // namespace grimwell::platform
