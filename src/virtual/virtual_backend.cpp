/*
 * Plays a scripted user to the program and records what the program does. The scripting calls
 * append to one queue, and the polls and reads look at its front, so a later key cannot overtake
 * an earlier event. A poll may count the front entry down but leaves it in place; a read takes it
 * whatever its count. A read that finds nothing to return throws with the screen text, so a test
 * ends instead of waiting forever.
 */
#include "virtual/virtual_backend.h"

#include <cstdio>

#include "base/cp437.h"

namespace grimwell::platform {

void VirtualBackend::Type(pc::PcKey key) {
  script_.push_back({pc::Input::Key(key), -1});
}

void VirtualBackend::Type(std::string_view text) {
  for (char c : text) Type(pc::CharKey(static_cast<std::uint8_t>(c)));
}

void VirtualBackend::TypeAhead(pc::PcKey key) {
  script_.push_back({pc::Input::Key(key), 0});
}

void VirtualBackend::TypeAhead(std::string_view text) {
  for (char c : text) TypeAhead(pc::CharKey(static_cast<std::uint8_t>(c)));
}

void VirtualBackend::TypeAfterPolls(pc::PcKey key, int polls_needed) {
  // A negative count would mark the key as arriving only on a blocking read, so it becomes 0,
  // waiting at once.
  script_.push_back({pc::Input::Key(key), polls_needed < 0 ? 0 : polls_needed});
}

void VirtualBackend::Mouse(pc::MouseButton button, pc::MouseAction action, int col, int row,
                           int after_ms) {
  // The clock runs on across events: two default Clicks press at 1000 and 2050 and release at 1050
  // and 2100.
  mouse_clock_ms_ += after_ms;
  pc::MouseEvent ev;
  ev.button = button;
  ev.action = action;
  ev.col = col;
  ev.row = row;
  ev.time_ms = mouse_clock_ms_;
  script_.push_back({pc::Input::Mouse(ev), -1});
}

void VirtualBackend::Click(int col, int row, int after_ms) {
  Mouse(pc::MouseButton::kLeftButton, pc::MouseAction::kPress, col, row, after_ms);
  Mouse(pc::MouseButton::kLeftButton, pc::MouseAction::kRelease, col, row, 50);
}

void VirtualBackend::Wheel(int col, int row, bool up, int after_ms) {
  Mouse(up ? pc::MouseButton::kWheelUp : pc::MouseButton::kWheelDown, pc::MouseAction::kPress, col,
        row, after_ms);
}

int VirtualBackend::Beeps() const {
  int n = 0;
  for (const auto& s : sounds)
    if (s.size() == 3 && s[0].hz == 1000) ++n;
  return n;
}

int VirtualBackend::ErrorBeeps() const {
  int n = 0;
  for (const auto& s : sounds)
    if (s.size() == 1 && s[0].hz == 300) ++n;
  return n;
}

void VirtualBackend::Present(const pc::Display&) {
  ++presents;
}

bool VirtualBackend::KeyWaiting(const pc::Display& display) {
  Present(display);
  ++polls;
  // Settled before the hook runs, so a key that on_poll scripts is not seen until the next poll.
  const bool waiting = KeyWaitingNow();
  if (on_poll) on_poll(waiting);
  return waiting;
}

bool VirtualBackend::KeyWaitingNow() {
  // A mouse event arrives only when the program blocks: it is never waiting.
  if (script_.empty() || script_.front().in.IsMouse()) return false;
  Scripted& front = script_.front();
  // A count of 2 answers false twice and true on the third poll; -1 is not counted and stays
  // false.
  if (front.polls_until_waiting == 0) return true;
  if (front.polls_until_waiting > 0) --front.polls_until_waiting;
  return false;
}

pc::PcKey VirtualBackend::ReadKey(const pc::Display& display) {
  Present(display);
  // A mouse event means nothing to a program that waits for a key.
  while (!script_.empty() && script_.front().in.IsMouse()) script_.pop_front();
  // Tested after the mouse events are dropped, so a script with only mouse events left ends here
  // too.
  if (script_.empty()) {
    throw KeyScriptExhausted("the program waits for a key but the script has none left\n" +
                             ScreenText(display));
  }
  // The key is still in the script while the hook runs: KeysLeft includes it, and keys the hook
  // scripts line up behind it.
  NoteRead(display, true);
  const pc::PcKey key = script_.front().in.key;
  script_.pop_front();
  return key;
}

bool VirtualBackend::InputWaiting(const pc::Display& display) {
  return KeyWaiting(display);
}

pc::Input VirtualBackend::ReadInput(const pc::Display& display) {
  Present(display);
  if (script_.empty()) {
    throw KeyScriptExhausted("the program waits for a key but the script has none left\n" +
                             ScreenText(display));
  }
  const pc::Input in = script_.front().in;
  NoteRead(display, !in.IsMouse());
  script_.pop_front();
  return in;
}

void VirtualBackend::NoteRead(const pc::Display& display, bool key) {
  // Comes before the test of key, so a mouse read leaves a screen as well.
  if (record_screens) screens_at_reads.push_back(ScreenText(display));
  if (!key) {
    ++mouse_reads;
    return;
  }
  if (on_key_read) on_key_read(display, key_reads);
  ++key_reads;
}

bool VirtualBackend::EverShowed(std::string_view text, const pc::Display& display) const {
  for (const auto& screen : screens_at_reads)
    if (screen.find(text) != std::string::npos) return true;
  // Catches what was drawn since the last read. Each row ends in a newline, so a phrase running
  // over two rows is not matched as one.
  return ScreenText(display).find(text) != std::string::npos;
}

void VirtualBackend::Sound(std::span<const pc::Tone> tones) {
  sounds.emplace_back(tones.begin(), tones.end());
}

void VirtualBackend::Delay(const pc::Display& display, int ms) {
  Present(display);
  delayed_ms += ms;
}

void VirtualBackend::WaitRetrace(const pc::Display&) {
  ++retraces;
}

std::string VirtualBackend::RowText(const pc::Display& display, int row) {
  std::string out;
  for (int col = 1; col <= pc::Display::kCols; ++col) out += Cp437ToUtf8(display.At(col, row).ch);
  return out;
}

std::string VirtualBackend::ScreenText(const pc::Display& display) {
  std::string out;
  for (int row = 1; row <= pc::Display::kRows; ++row) {
    out += RowText(display, row);
    out += '\n';
  }
  return out;
}

std::string VirtualBackend::AttrText(const pc::Display& display) {
  std::string out;
  char hex[4];
  for (int row = 1; row <= pc::Display::kRows; ++row) {
    for (int col = 1; col <= pc::Display::kCols; ++col) {
      // Two digits per cell and a newline per row: column 3 of row 2 starts at 161 + 4 = 165.
      std::snprintf(hex, sizeof hex, "%02X", display.At(col, row).attr);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

}  // namespace grimwell::platform
