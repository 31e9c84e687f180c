/*
 * Feeds the program keys from a prepared queue in place of a keyboard and records what it asks for
 * in return. The Type calls append keys, each with a poll count; KeyWaiting consults and counts
 * down that of the front key, while ReadKey takes the front key whatever its count. Both call
 * Present, as Delay does, so presents grows with them. Sounds, delays and retraces are tallied
 * without real waiting, and the text helpers turn a Display into strings to search or compare.
 */
#include "platform/virtual_backend.h"

#include <cstdio>

#include "platform/cp437.h"

namespace grimwell::platform {

void VirtualBackend::Type(PcKey key) {
  // The count -1 hides this key from KeyWaiting for good. Keys behind it stay hidden too until
  // ReadKey takes it.
  script_.push_back({key, -1});
}

void VirtualBackend::Type(std::string_view text) {
  for (char c : text) Type(CharKey(static_cast<std::uint8_t>(c)));
}

void VirtualBackend::TypeAhead(PcKey key) {
  script_.push_back({key, 0});
}

void VirtualBackend::TypeAhead(std::string_view text) {
  for (char c : text) TypeAhead(CharKey(static_cast<std::uint8_t>(c)));
}

void VirtualBackend::TypeAfterPolls(PcKey key, int polls_needed) {
  // With 2, KeyWaiting says false twice once the key is in front, then true. A negative count is
  // raised to 0, since -1 would hide the key.
  script_.push_back({key, polls_needed < 0 ? 0 : polls_needed});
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

void VirtualBackend::Present(const Display&) {
  ++presents;
}

bool VirtualBackend::KeyWaiting(const Display& display) {
  Present(display);
  ++polls;
  if (script_.empty()) return false;
  Scripted& front = script_.front();
  if (front.polls_until_waiting == 0) return true;
  if (front.polls_until_waiting > 0) --front.polls_until_waiting;
  return false;
}

PcKey VirtualBackend::ReadKey(const Display& display) {
  Present(display);
  if (script_.empty()) {
    throw KeyScriptExhausted("the program waits for a key but the script has none left\n" +
                             ScreenText(display));
  }
  if (record_screens) screens_at_reads.push_back(ScreenText(display));
  // The callback gets the number of keys read before this one, 0 for the first. The key leaves the
  // queue only afterwards.
  if (on_key_read) on_key_read(display, key_reads);
  const PcKey key = script_.front().key;
  script_.pop_front();
  ++key_reads;
  return key;
}

bool VirtualBackend::EverShowed(std::string_view text, const Display& display) const {
  for (const auto& screen : screens_at_reads)
    if (screen.find(text) != std::string::npos) return true;
  return ScreenText(display).find(text) != std::string::npos;
}

void VirtualBackend::Sound(const Tone* tones, std::size_t count) {
  sounds.emplace_back(tones, tones + count);
}

void VirtualBackend::Delay(const Display& display, int ms) {
  Present(display);
  delayed_ms += ms;
}

void VirtualBackend::WaitRetrace(const Display&) {
  ++retraces;
}

std::string VirtualBackend::RowText(const Display& display, int row) {
  std::string out;
  for (int col = 1; col <= Display::kCols; ++col) out += Cp437ToUtf8(display.At(col, row).ch);
  return out;
}

std::string VirtualBackend::ScreenText(const Display& display) {
  std::string out;
  for (int row = 1; row <= Display::kRows; ++row) {
    out += RowText(display, row);
    out += '\n';
  }
  return out;
}

std::string VirtualBackend::AttrText(const Display& display) {
  std::string out;
  char hex[4];
  for (int row = 1; row <= Display::kRows; ++row) {
    for (int col = 1; col <= Display::kCols; ++col) {
      std::snprintf(hex, sizeof hex, "%02X", display.At(col, row).attr);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

}  // namespace grimwell::platform
