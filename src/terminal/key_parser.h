// Turns the bytes a terminal sends into whole PC keys. The parser is fed from
// outside, one byte at a time, and told how much time has passed; it never
// reads a device or a clock, so a lone Esc is told from the start of an escape
// sequence by the timeout it is given.
//
// What comes out:
// - ASCII and control bytes as one-code keys; DEL (7Fh) is Backspace (8),
//   LF is Enter (13), NUL is the PC's Ctrl-@ (0, 03h).
// - the escape sequences of xterm, vt220, rxvt, the linux console and
//   tmux/screen (CSI and SS3 forms, with or without modifiers) as two-code
//   keys: 0 followed by the PC scan code; Shift, Ctrl and Alt give the PC's
//   own codes for the shifted key where it has one.
// - Esc followed by a printable character (Alt held) as the PC's Alt code of
//   that key, or nothing where the PC has none.
// - UTF-8 characters (Latin-1 ones from a terminal set to it) as their code
//   page 437 code where the code page has the character; others, and those
//   whose code would read as a control key, as kUntypable, which a prompt
//   refuses with its beep. C1 controls are no characters and are dropped.
// - Mouse reports, SGR (ESC [ < b ; x ; y M or m) and the legacy X10 form
//   (ESC [ M and three bytes), as mouse events in the terminal's own cells
//   while the mouse is on; while it is off they are dropped whole.
// - Sequences it does not know, and bytes that break off a sequence or a
//   UTF-8 character, are dropped whole: they never arrive as typed text.
// The escape sequences are read by the grammar of terminal/escape_sequence.h;
// the parser keeps the bytes between reads, the terminal's own sequences
// (matched first) and the UTF-8 characters.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/keys.h"
#include "pc/mouse.h"
#include "terminal/escape_sequence.h"

namespace grimwell::platform {

class KeyParser {
 public:
  static constexpr int kDefaultEscTimeoutMs = 100;

  enum class Status {
    kIdle,      // nothing is half-read
    kNeedMore,  // a sequence or character has begun and is not complete
  };

  explicit KeyParser(int esc_timeout_ms = kDefaultEscTimeoutMs);

  // Feeds one byte from the terminal; queues the keys it completes.
  Status Feed(std::uint8_t byte);
  // Feeds every byte of a string (for tests and for bytes read in bulk).
  Status Feed(std::string_view bytes);
  // Counts elapsed_ms more without a byte. Bytes that have waited the
  // timeout are settled: a lone Esc becomes the Esc key, Esc Esc two of them,
  // anything else half-read is dropped.
  Status Tick(int elapsed_ms);

  // Keys and mouse events come out in the order they were sent. The key
  // side passes over the mouse events: TakeKey drops those queued before the
  // key it gives.
  bool HasKey() const { return KeysQueued() > 0; }
  pc::PcKey TakeKey();
  std::size_t KeysQueued() const;
  bool HasInput() const { return !queue_.empty(); }
  pc::Input TakeInput();
  Status State() const { return pending_.empty() ? Status::kIdle : Status::kNeedMore; }
  // Returns the milliseconds until Tick would settle what is half-read; -1
  // when nothing is.
  int MsUntilTimeout() const;
  int EscTimeoutMs() const { return esc_timeout_ms_; }

  // Adds a sequence this terminal sends for a key (from its terminfo entry).
  // Only sequences that begin with Esc are kept; they are matched before the
  // built-in forms.
  void AddSequence(std::string_view bytes, pc::PcKey key);

  // Sets whether the terminal sends UTF-8 (the default); one that does not
  // sends Latin-1, each byte from 80h on one character.
  void SetUtf8(bool utf8) { utf8_ = utf8; }

  // Sets whether mouse reports come out as mouse events (off by default).
  void SetMouse(bool on) { mouse_ = on; }

  // Forgets what is half-read and every queued key and mouse event.
  void Reset();

 private:
  void Push(pc::PcKey key) { queue_.push_back(pc::Input::Key(key)); }
  // Queues a key, or a mouse event while the mouse is on.
  void Put(const pc::Input& in);
  // Reads one byte on from what is pending.
  void TakeByte(std::uint8_t byte);
  // Forgets the first length bytes pending and reads the rest afresh.
  void Reread(std::size_t length);
  void StartByte(std::uint8_t byte);
  // Types the UTF-8 character pending once it is whole; drops it when it is
  // broken, and starts anew from the byte that broke it.
  void DecodePending();
  // Reads the escape sequence pending as far as it goes: queues its key or
  // report, or drops it, and reads on from the bytes after it.
  void ReadPendingEscape(bool more_may_come);
  // Reads the pending bytes as the terminal's own sequence they are, or
  // waits while they begin a longer one; otherwise returns what the built-in
  // grammar reads in them.
  EscapeRead ReadTerminalSequence(bool more_may_come) const;

  int esc_timeout_ms_;
  int waited_ms_ = 0;
  std::string pending_;  // Esc..., or the bytes of a UTF-8 character so far
  bool utf8_ = true;
  bool skipping_ = false;
  bool mouse_ = false;
  std::deque<pc::Input> queue_;
  std::vector<std::pair<std::string, pc::PcKey>> extra_;
};

}  // namespace grimwell::platform
