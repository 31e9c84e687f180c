// The virtual backend: a machine for tests. Keys and mouse events are
// scripted: a key typed ahead is waiting at once; any other key, and every
// mouse event, arrives only when the program blocks for one, as a person
// types. A mouse event that meets a program waiting for a key is dropped,
// as every backend drops it. A program that blocks with no key left
// ends the test with the screen in the report.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/backend.h"

namespace grimwell::platform {

class KeyScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VirtualBackend final : public pc::Backend {
 public:
  // --- scripting keys ---
  // Scripts a key that arrives when the program next waits for a key.
  void Type(pc::PcKey key);
  // Scripts each byte of the text as a one-code key.
  void Type(std::string_view text);
  // Scripts a key (or the text's keys) already waiting when the program next
  // asks.
  void TypeAhead(pc::PcKey key);
  void TypeAhead(std::string_view text);
  // Scripts a key that becomes waiting once the program has asked "is a key
  // waiting" this many more times (counted from when this key reaches the
  // front of the script).
  void TypeAfterPolls(pc::PcKey key, int polls);
  std::size_t KeysLeft() const { return script_.size(); }

  // --- scripting the mouse ---
  // Scripts a mouse event that comes after_ms after the one scripted before
  // it, on a clock of the script's own that starts at 0.
  void Mouse(pc::MouseButton button, pc::MouseAction action, int col, int row, int after_ms = 0);
  // Scripts a press of the left button on the cell after_ms on, and its
  // release 50 ms later.
  void Click(int col, int row, int after_ms = 1000);
  // Scripts one notch of the wheel over the cell, up or down.
  void Wheel(int col, int row, bool up, int after_ms = 1000);
  // Whether the program has mouse reporting on.
  bool mouse_reporting = false;

  // --- what the program did ---
  int presents = 0;
  int key_reads = 0;
  int mouse_reads = 0;
  int polls = 0;
  int retraces = 0;
  std::int64_t delayed_ms = 0;
  std::vector<std::vector<pc::Tone>> sounds;
  // The screen as it stood at every key read, oldest first (UTF-8 text), so
  // a test sees boxes that came and went.
  bool record_screens = true;
  std::vector<std::string> screens_at_reads;
  // Called at every key read with the display as it stands then and the
  // number of keys read before this one.
  std::function<void(const pc::Display&, int)> on_key_read;
  // Called at every "is a key waiting" with the answer given.
  std::function<void(bool waiting)> on_poll;
  // Reports whether any recorded screen, or the screen now, holds the text.
  bool EverShowed(std::string_view text, const pc::Display& display) const;
  // Counts the Beep sequences (three tones, starting at 1000 Hz) and the
  // single 300 Hz error beeps heard so far.
  int Beeps() const;
  int ErrorBeeps() const;

  // --- capabilities ---
  bool vga = true;
  bool graphics = true;

  // --- reading the screen ---
  static std::string ScreenText(const pc::Display& display);  // 25 lines, UTF-8
  static std::string RowText(const pc::Display& display, int row);
  static std::string AttrText(const pc::Display& display);  // 25 lines of hex attributes

  // Backend
  void Present(const pc::Display& display) override;
  bool KeyWaiting(const pc::Display& display) override;
  pc::PcKey ReadKey(const pc::Display& display) override;
  bool InputWaiting(const pc::Display& display) override;
  pc::Input ReadInput(const pc::Display& display) override;
  void SetMouseReporting(bool on) override { mouse_reporting = on; }
  void Sound(std::span<const pc::Tone> tones) override;
  void Delay(const pc::Display& display, int ms) override;
  void WaitRetrace(const pc::Display& display) override;
  bool IsVga() const override { return vga; }
  bool HasGraphicsMode() const override { return graphics; }
  void Restore() override { ++restores; }
  int restores = 0;

 private:
  struct Scripted {
    pc::Input in;
    int polls_until_waiting;  // 0: waiting; -1: only when the program blocks
  };
  // Answers KeyWaiting, counting the poll towards a key scripted to come
  // after polls; a mouse event at the front is never waiting.
  bool KeyWaitingNow();
  // Keeps the screen and counts a read of a key (key) or of a mouse event.
  void NoteRead(const pc::Display& display, bool key);
  std::deque<Scripted> script_;
  std::int64_t mouse_clock_ms_ = 0;
};

}  // namespace grimwell::platform
