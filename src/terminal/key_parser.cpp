#include "terminal/key_parser.h"

#include "base/cp437.h"
#include "base/utf8.h"
#include "terminal/escape_sequence.h"

namespace grimwell::platform {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;

}  // namespace

KeyParser::KeyParser(int esc_timeout_ms) : esc_timeout_ms_(esc_timeout_ms) {}

KeyParser::Status KeyParser::Feed(std::uint8_t byte) {
  waited_ms_ = 0;
  if (skipping_) {  // the rest of a sequence too long to be a key
    if (byte >= 0x20 && byte <= 0x3F) return State();
    skipping_ = false;
    if (byte >= 0x40 && byte <= 0x7E) return State();
  }
  TakeByte(byte);
  return State();
}

KeyParser::Status KeyParser::Feed(std::string_view bytes) {
  for (char c : bytes) Feed(static_cast<std::uint8_t>(c));
  return State();
}

KeyParser::Status KeyParser::Tick(int elapsed_ms) {
  if (elapsed_ms <= 0) return State();
  if (pending_.empty()) {
    // The rest of a sequence too long to be a key ends with a pause as any
    // sequence does: what is typed after it counts again.
    if (skipping_) {
      waited_ms_ += elapsed_ms;
      if (waited_ms_ >= esc_timeout_ms_) {
        skipping_ = false;
        waited_ms_ = 0;
      }
    }
    return State();
  }
  waited_ms_ += elapsed_ms;
  if (waited_ms_ < esc_timeout_ms_) return State();
  waited_ms_ = 0;
  // No more is coming: an escape sequence is settled, part of a character
  // is dropped.
  while (!pending_.empty()) {
    if (static_cast<std::uint8_t>(pending_[0]) != kEscByte) {
      pending_.clear();
    } else {
      ReadPendingEscape(false);
    }
  }
  return State();
}

pc::PcKey KeyParser::TakeKey() {
  while (!queue_.empty()) {
    const pc::Input in = queue_.front();
    queue_.pop_front();
    if (!in.IsMouse()) return in.key;
  }
  return pc::PcKey{};
}

std::size_t KeyParser::KeysQueued() const {
  std::size_t n = 0;
  for (const pc::Input& in : queue_) n += in.IsMouse() ? 0 : 1;
  return n;
}

pc::Input KeyParser::TakeInput() {
  if (queue_.empty()) return pc::Input{};
  const pc::Input in = queue_.front();
  queue_.pop_front();
  return in;
}

int KeyParser::MsUntilTimeout() const {
  if (pending_.empty()) return -1;
  return waited_ms_ >= esc_timeout_ms_ ? 0 : esc_timeout_ms_ - waited_ms_;
}

void KeyParser::AddSequence(std::string_view bytes, pc::PcKey key) {
  if (bytes.size() < 2 || static_cast<std::uint8_t>(bytes[0]) != kEscByte) return;
  for (auto& entry : extra_) {
    if (entry.first == bytes) {
      entry.second = key;
      return;
    }
  }
  extra_.emplace_back(std::string(bytes), key);
}

void KeyParser::Reset() {
  skipping_ = false;
  pending_.clear();
  waited_ms_ = 0;
  queue_.clear();
}

void KeyParser::Put(const pc::Input& in) {
  if (in.IsMouse() && !mouse_) return;  // while the mouse is off, reports are dropped whole
  queue_.push_back(in);
}

void KeyParser::TakeByte(std::uint8_t byte) {
  if (pending_.empty()) {
    StartByte(byte);
  } else if (static_cast<std::uint8_t>(pending_[0]) == kEscByte) {
    pending_ += static_cast<char>(byte);
    ReadPendingEscape(true);
  } else {
    pending_ += static_cast<char>(byte);
    DecodePending();
  }
}

void KeyParser::Reread(std::size_t length) {
  const std::string rest = pending_.substr(length);
  pending_.clear();
  for (const char c : rest) TakeByte(static_cast<std::uint8_t>(c));
}

void KeyParser::StartByte(std::uint8_t byte) {
  if (byte == kEscByte) {
    pending_.assign(1, static_cast<char>(byte));
    return;
  }
  if (byte < 0x80) {
    Push(ByteKey(byte));
    return;
  }
  if (!utf8_) {
    // Latin-1: A0h up are characters, 80h..9Fh the C1 controls.
    if (byte >= 0xA0) Push(pc::TypedCharacter(UnicodeToCp437(byte)));
    return;
  }
  // The first byte of a UTF-8 character; anything else is dropped.
  pending_.assign(1, static_cast<char>(byte));
  DecodePending();
}

void KeyParser::DecodePending() {
  const Utf8Decoded decoded = DecodeUtf8(pending_);
  switch (decoded.kind) {
    case Utf8Decoded::Kind::kIncomplete:
      return;
    case Utf8Decoded::Kind::kChar: {
      pending_.clear();
      // A C1 control is no typed character.
      if (decoded.ch >= 0x80 && decoded.ch < 0xA0) return;
      Push(pc::TypedCharacter(UnicodeToCp437(decoded.ch)));
      return;
    }
    case Utf8Decoded::Kind::kInvalid: {
      // The broken character is dropped; the byte that broke it counts.
      Reread(decoded.length);
      return;
    }
  }
}

EscapeRead KeyParser::ReadTerminalSequence(bool more_may_come) const {
  // The terminal's own sequences come first: one that goes on past a form
  // the grammar would take as whole waits for its remaining bytes.
  bool longer = false;
  for (const auto& [bytes, key] : extra_) {
    if (bytes == pending_)
      return {EscapeRead::Kind::kInput, bytes.size(), pc::Input::Key(key), false};
    longer = longer || (bytes.size() > pending_.size() && bytes.starts_with(pending_));
  }
  if (longer && more_may_come) return {};
  return ReadEscape(pending_, more_may_come);
}

void KeyParser::ReadPendingEscape(bool more_may_come) {
  const EscapeRead read = ReadTerminalSequence(more_may_come);
  switch (read.kind) {
    case EscapeRead::Kind::kIncomplete:
      return;
    case EscapeRead::Kind::kInput:
      Put(read.input);
      break;
    case EscapeRead::Kind::kDrop:
      if (read.runs_on) skipping_ = true;
      break;
  }
  Reread(read.length);
}

}  // namespace grimwell::platform
