#include "terminal/key_parser.h"

#include <array>
#include <cctype>

#include "base/cp437.h"
#include "base/utf8.h"

namespace grimwell::platform {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::size_t kLongestSequence = 32;
// ESC [ M, then the button, the column and the row, each a byte from 32 up.
constexpr std::size_t kX10ReportSize = 6;
constexpr int kX10Offset = 32;

// Keys that have a PC scan code of their own, with the codes the PC gives
// for them plain, with Shift, with Ctrl and with Alt.
enum class Named {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kBackTab,
};

struct NamedCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<NamedCodes, 23> kNamedCodes = {{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x0F, 0x0F, 0x0F, 0x0F},  // Shift-Tab
}};

// Modifier bits as terminals encode them: the parameter is 1 + the bits.
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;

PcKey NamedKey(Named key, int bits) {
  const NamedCodes& c = kNamedCodes[static_cast<std::size_t>(key)];
  if (bits & kCtrlBit) return ExtKey(c.ctrl);
  if (bits & kAltBit) return ExtKey(c.alt);
  if (bits & kShiftBit) return ExtKey(c.shift);
  return ExtKey(c.plain);
}

// The number in "ESC [ n ~" (vt220, rxvt, linux console, tmux/screen).
bool TildeKey(int n, Named& key) {
  switch (n) {
    case 1:
      key = Named::kHome;
      return true;
    case 2:
      key = Named::kIns;
      return true;
    case 3:
      key = Named::kDel;
      return true;
    case 4:
      key = Named::kEnd;
      return true;
    case 5:
      key = Named::kPgUp;
      return true;
    case 6:
      key = Named::kPgDn;
      return true;
    case 7:
      key = Named::kHome;
      return true;  // rxvt
    case 8:
      key = Named::kEnd;
      return true;  // rxvt
    case 11:
      key = Named::kF1;
      return true;
    case 12:
      key = Named::kF2;
      return true;
    case 13:
      key = Named::kF3;
      return true;
    case 14:
      key = Named::kF4;
      return true;
    case 15:
      key = Named::kF5;
      return true;
    case 17:
      key = Named::kF6;
      return true;
    case 18:
      key = Named::kF7;
      return true;
    case 19:
      key = Named::kF8;
      return true;
    case 20:
      key = Named::kF9;
      return true;
    case 21:
      key = Named::kF10;
      return true;
    case 23:
      key = Named::kF11;
      return true;
    case 24:
      key = Named::kF12;
      return true;
    default:
      return false;
  }
}

// Final letters shared by the CSI and SS3 forms.
bool LetterKey(char final, Named& key) {
  switch (final) {
    case 'A':
      key = Named::kUp;
      return true;
    case 'B':
      key = Named::kDown;
      return true;
    case 'C':
      key = Named::kRight;
      return true;
    case 'D':
      key = Named::kLeft;
      return true;
    case 'H':
      key = Named::kHome;
      return true;
    case 'F':
      key = Named::kEnd;
      return true;
    case 'P':
      key = Named::kF1;
      return true;
    case 'Q':
      key = Named::kF2;
      return true;
    case 'R':
      key = Named::kF3;
      return true;
    case 'S':
      key = Named::kF4;
      return true;
    default:
      return false;
  }
}

// rxvt's lower-case arrows: Shift with CSI, Ctrl with SS3.
bool RxvtArrow(char final, Named& key) {
  switch (final) {
    case 'a':
      key = Named::kUp;
      return true;
    case 'b':
      key = Named::kDown;
      return true;
    case 'c':
      key = Named::kRight;
      return true;
    case 'd':
      key = Named::kLeft;
      return true;
    default:
      return false;
  }
}

// The PC's Alt codes for the keys of the main block.
int AltCode(std::uint8_t ch) {
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowStart[] = {0x10, 0x1E, 0x2C};
  const int lower = std::tolower(ch);
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; kRows[r][i] != '\0'; ++i) {
      if (kRows[r][i] == lower) return kRowStart[r] + i;
    }
  }
  if (ch >= '1' && ch <= '9') return 0x78 + (ch - '1');
  switch (ch) {
    case '0':
      return 0x81;
    case '-':
      return 0x82;
    case '=':
      return 0x83;
    case '[':
      return 0x1A;
    case ']':
      return 0x1B;
    case ';':
      return 0x27;
    case '\'':
      return 0x28;
    case '`':
      return 0x29;
    case '\\':
      return 0x2B;
    case ',':
      return 0x33;
    case '.':
      return 0x34;
    case '/':
      return 0x35;
    default:
      return -1;
  }
}

struct Params {
  std::vector<int> values;  // -1 where a field is empty
  int Get(std::size_t i, int fallback) const {
    return i < values.size() && values[i] >= 0 ? values[i] : fallback;
  }
};

// Splits "1;5" into numbers; sub-parameters after ':' are ignored.
bool ParseParams(std::string_view body, Params& out) {
  int value = -1;
  bool in_sub = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (in_sub) continue;
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 0x10FFFF) value = 0x10FFFF + 1;
    } else if (c == ';') {
      out.values.push_back(value);
      value = -1;
      in_sub = false;
    } else if (c == ':') {
      in_sub = true;
    } else {
      return false;  // private markers and intermediates: not a key
    }
  }
  out.values.push_back(value);
  return true;
}

int ModifierBits(int param) {
  return param > 1 ? (param - 1) & 0x0F : 0;
}

// How far the bytes after Esc go toward a sequence the grammar knows: the
// CSI and SS3 forms (with parameters), the linux console's ESC [ [ x, an
// Alt-held character, and an Esc before any of them.
enum class EscapeForm { kComplete, kPartial, kBroken };

EscapeForm FormOf(std::string_view s) {
  if (s.size() == 1) return EscapeForm::kPartial;
  if (static_cast<std::uint8_t>(s[1]) == kEscByte) {  // Alt with a sequence
    if (s.size() == 2) return EscapeForm::kPartial;
    if (s[2] != '[' && s[2] != 'O') return EscapeForm::kBroken;
    s.remove_prefix(1);
  }
  if (s.size() > kLongestSequence) return EscapeForm::kBroken;
  const char intro = s[1];
  if (intro == '[' || intro == 'O') {
    if (s.size() == 2) return EscapeForm::kPartial;
    if (intro == '[' && s[2] == 'M') {  // an X10 mouse report: three bytes of any value follow
      return s.size() < kX10ReportSize ? EscapeForm::kPartial : EscapeForm::kComplete;
    }
    if (intro == '[' && s[2] == '[') {  // the linux console's F1..F5
      if (s.size() == 3) return EscapeForm::kPartial;
      return s[3] >= 0x40 && s[3] <= 0x7E ? EscapeForm::kComplete : EscapeForm::kBroken;
    }
    bool intermediates = false;
    for (std::size_t i = 2; i < s.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(s[i]);
      if (b >= 0x30 && b <= 0x3F) {
        if (intermediates) return EscapeForm::kBroken;
      } else if (b == '$' && intro == '[') {
        return EscapeForm::kComplete;  // rxvt ends shifted keys with '$'
      } else if (b >= 0x20 && b <= 0x2F && intro == '[') {
        intermediates = true;
      } else if (b >= 0x40 && b <= 0x7E) {
        return EscapeForm::kComplete;
      } else {
        return EscapeForm::kBroken;
      }
    }
    return EscapeForm::kPartial;
  }
  const auto b = static_cast<std::uint8_t>(intro);
  return b >= 0x20 && b <= 0x7E ? EscapeForm::kComplete : EscapeForm::kBroken;
}

}  // namespace

KeyParser::KeyParser(int esc_timeout_ms) : esc_timeout_ms_(esc_timeout_ms) {}

KeyParser::Status KeyParser::Feed(std::uint8_t byte) {
  waited_ms_ = 0;
  if (skipping_) {  // the rest of a sequence too long to be a key
    if (byte >= 0x20 && byte <= 0x3F) return State();
    skipping_ = false;
    if (byte >= 0x40 && byte <= 0x7E) return State();
  }
  if (pending_.empty()) {
    StartByte(byte);
  } else if (static_cast<std::uint8_t>(pending_[0]) == kEscByte) {
    FeedEscape(byte);
  } else {
    FeedUtf8(byte);
  }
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
  const std::string seq = pending_;
  pending_.clear();
  waited_ms_ = 0;
  if (seq == "\x1b") {
    Push(kEsc);
  } else if (seq == "\x1b\x1b") {
    Push(kEsc);
    Push(kEsc);
  } else if (seq.size() == 2 && static_cast<std::uint8_t>(seq[0]) == kEscByte) {
    DecodeEscape(seq);  // Esc [ or Esc O alone: Alt with that key
  } else if (static_cast<std::uint8_t>(seq[0]) == kEscByte) {
    // A form complete by itself that waited for a longer sequence of the
    // terminal's counts as what it is; a sequence cut short is dropped.
    if (FormOf(seq) == EscapeForm::kComplete) DecodeEscape(seq);
  }
  // Part of a character is dropped.
  return State();
}

PcKey KeyParser::TakeKey() {
  while (!queue_.empty()) {
    const Input in = queue_.front();
    queue_.pop_front();
    if (!in.IsMouse()) return in.key;
  }
  return PcKey{};
}

std::size_t KeyParser::KeysQueued() const {
  std::size_t n = 0;
  for (const Input& in : queue_) n += in.IsMouse() ? 0 : 1;
  return n;
}

Input KeyParser::TakeInput() {
  if (queue_.empty()) return Input{};
  const Input in = queue_.front();
  queue_.pop_front();
  return in;
}

int KeyParser::MsUntilTimeout() const {
  if (pending_.empty()) return -1;
  return waited_ms_ >= esc_timeout_ms_ ? 0 : esc_timeout_ms_ - waited_ms_;
}

void KeyParser::AddSequence(std::string_view bytes, PcKey key) {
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

void KeyParser::PushCode(int code) {
  switch (code) {
    case 0x00:
      Push(ExtKey(0x03));
      return;  // Ctrl-@
    case 0x0A:
      Push(kEnter);
      return;
    case 0x7F:
      Push(kBackspace);
      return;
    default:
      Push(CharKey(static_cast<std::uint8_t>(code)));
      return;
  }
}

void KeyParser::StartByte(std::uint8_t byte) {
  if (byte == kEscByte) {
    pending_.assign(1, static_cast<char>(byte));
    return;
  }
  if (byte < 0x80) {
    PushCode(byte);
    return;
  }
  if (!utf8_) {
    // Latin-1: A0h up are characters, 80h..9Fh the C1 controls.
    if (byte >= 0xA0) Push(TypedCharacter(UnicodeToCp437(byte)));
    return;
  }
  // The first byte of a UTF-8 character; anything else is dropped.
  pending_.assign(1, static_cast<char>(byte));
  DecodePending();
}

void KeyParser::FeedUtf8(std::uint8_t byte) {
  pending_ += static_cast<char>(byte);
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
      Push(TypedCharacter(UnicodeToCp437(decoded.ch)));
      return;
    }
    case Utf8Decoded::Kind::kInvalid: {
      // The broken character is dropped; the byte that broke it counts.
      const std::string rest = pending_.substr(decoded.length);
      pending_.clear();
      for (const char c : rest) StartByte(static_cast<std::uint8_t>(c));
      return;
    }
  }
}

void KeyParser::FeedEscape(std::uint8_t byte) {
  pending_ += static_cast<char>(byte);
  bool extra_match = false;
  PcKey extra_key;
  const Verdict verdict = ClassifyEscape(pending_, extra_match, extra_key);
  if (verdict == Verdict::kPartial) return;
  const std::string seq = pending_;
  pending_.clear();
  if (verdict == Verdict::kComplete) {
    if (extra_match) {
      Push(extra_key);
    } else {
      DecodeEscape(seq);
    }
    return;
  }
  // The byte does not continue what began.
  if (seq.size() == 3 && static_cast<std::uint8_t>(seq[1]) == kEscByte) {
    Push(kEsc);  // Esc, then Esc and this byte read afresh
    pending_.assign(1, static_cast<char>(kEscByte));
    FeedEscape(byte);
    return;
  }
  if (seq.size() == 2) {
    // Alt with Backspace, Enter or Tab: the PC's own two-code keys, so a
    // prompt is not left by an Esc the user never typed.
    if (byte == 0x7F || byte == 0x08) {
      Push(ExtKey(0x0E));
      return;
    }
    if (byte == '\r') {
      Push(ExtKey(0x1C));
      return;
    }
    if (byte == '\t') {
      Push(ExtKey(0xA5));
      return;
    }
    if (byte < 0x20) Push(kEsc);  // Esc, then a control key
    StartByte(byte);              // a non-ASCII character typed with Alt counts as typed
    return;
  }
  // A sequence cut off by a control byte or a character: the sequence is
  // dropped and the byte counts. A sequence that runs too long is dropped
  // up to its end.
  if (byte < 0x20 || byte >= 0x7F) {
    StartByte(byte);
  } else if (seq.size() > kLongestSequence) {
    skipping_ = byte <= 0x3F;
  }
}

KeyParser::Verdict KeyParser::ClassifyEscape(std::string_view seq, bool& extra_match,
                                             PcKey& extra_key) const {
  bool extra_prefix = false;
  for (const auto& [bytes, key] : extra_) {
    if (bytes == seq) {
      extra_match = true;
      extra_key = key;
      return Verdict::kComplete;
    }
    if (bytes.size() > seq.size() && bytes.compare(0, seq.size(), seq) == 0) extra_prefix = true;
  }
  // The terminal's own sequences come first: one that goes on past a form
  // the grammar would take as complete waits for its remaining bytes.
  if (extra_prefix) return Verdict::kPartial;
  switch (FormOf(seq)) {
    case EscapeForm::kComplete:
      return Verdict::kComplete;
    case EscapeForm::kPartial:
      return Verdict::kPartial;
    default:
      return Verdict::kBroken;
  }
}

void KeyParser::PushCharacterKey(int code, int bits) {
  if (code < 0) return;
  if (code < 0x80) {
    const auto ch = static_cast<std::uint8_t>(code);
    if ((bits & kCtrlBit) && std::isalpha(ch)) {
      Push(CharKey(static_cast<std::uint8_t>(std::toupper(ch) - '@')));
    } else if ((bits & kAltBit) && std::isgraph(ch)) {
      const int alt = AltCode(ch);
      if (alt >= 0) Push(ExtKey(static_cast<std::uint8_t>(alt)));
    } else if (ch == '\t' && (bits & kShiftBit)) {
      Push(NamedKey(Named::kBackTab, 0));
    } else if (ch >= 0x20 || ch == 8 || ch == 9 || ch == 13 || ch == 27) {
      PushCode(ch);
    }
    return;
  }
  if (code >= 0xA0) Push(TypedCharacter(UnicodeToCp437(static_cast<char32_t>(code))));
}

void KeyParser::DecodeEscape(std::string_view seq) {
  int alt_bits = 0;
  if (static_cast<std::uint8_t>(seq[1]) == kEscByte) {
    alt_bits = kAltBit;
    seq.remove_prefix(1);
  }
  const char intro = seq[1];
  if (seq.size() == 2) {  // Esc and a printable character: Alt held
    const int code = AltCode(static_cast<std::uint8_t>(intro));
    if (code >= 0) Push(ExtKey(static_cast<std::uint8_t>(code)));
    return;
  }
  if (intro == '[' && (seq[2] == 'M' || seq[2] == '<')) {
    // Esc typed just before a mouse report stays the Esc key.
    if (alt_bits != 0) Push(kEsc);
    DecodeMouse(seq);
    return;
  }
  const char final = seq.back();
  Named key;
  if (intro == '[' && seq[2] == '[') {
    if (final >= 'A' && final <= 'E') {
      Push(NamedKey(static_cast<Named>(static_cast<int>(Named::kF1) + (final - 'A')), alt_bits));
    }
    return;
  }
  Params params;
  if (!ParseParams(seq.substr(2, seq.size() - 3), params)) return;

  if (intro == 'O') {
    // Old xterms put the modifier alone: ESC O 5 A.
    const int bits = ModifierBits(params.Get(params.values.size() - 1, 1)) | alt_bits;
    if (LetterKey(final, key)) {
      Push(NamedKey(key, bits));
    } else if (RxvtArrow(final, key)) {
      Push(NamedKey(key, bits | kCtrlBit));
    } else if (final == 'M') {
      Push(kEnter);  // keypad Enter
    } else if (final == 'I') {
      Push(CharKey(kKeyTab));
    } else if (final >= 'j' && final <= 'y') {  // the keypad in application mode
      static constexpr char kKeypad[] = "*+,-./0123456789";
      Push(CharKey(static_cast<std::uint8_t>(kKeypad[final - 'j'])));
    } else if (final == 'X') {
      Push(CharKey('='));
    }
    return;
  }

  // CSI
  const int first = params.Get(0, 1);
  const int bits = ModifierBits(params.Get(1, 1)) | alt_bits;
  switch (final) {
    case '~':
      if (first == 27 && params.values.size() >= 3) {  // xterm's modifyOtherKeys
        PushCharacterKey(params.Get(2, -1), bits);
      } else if (TildeKey(first, key)) {
        Push(NamedKey(key, bits));
      }
      return;
    case 'u':  // a character key with its modifiers
      PushCharacterKey(params.Get(0, -1), bits);
      return;
    case '$':  // rxvt: Shift
      if (TildeKey(first, key)) Push(NamedKey(key, bits | kShiftBit));
      return;
    case '^':  // rxvt: Ctrl
      if (TildeKey(first, key)) Push(NamedKey(key, bits | kCtrlBit));
      return;
    case '@':  // rxvt: Ctrl and Shift
      if (TildeKey(first, key)) Push(NamedKey(key, bits | kCtrlBit | kShiftBit));
      return;
    case 'Z':
      Push(NamedKey(Named::kBackTab, 0));
      return;
    default:
      break;
  }
  if (LetterKey(final, key)) {
    Push(NamedKey(key, bits));
  } else if (RxvtArrow(final, key)) {
    Push(NamedKey(key, bits | kShiftBit));
  }
  // Everything else (keypad centre, focus reports, answers to queries) is
  // not a key.
}

void KeyParser::DecodeMouse(std::string_view seq) {
  int code = 0;
  int col = 0;
  int row = 0;
  bool release = false;
  if (seq[2] == 'M') {  // X10: ESC [ M b x y, each 32 more than its value
    code = static_cast<std::uint8_t>(seq[3]) - kX10Offset;
    // A position past 223 cannot be said in one byte: some terminals send
    // 0 for it, others nothing at all.
    const int x = static_cast<std::uint8_t>(seq[4]) - kX10Offset;
    const int y = static_cast<std::uint8_t>(seq[5]) - kX10Offset;
    col = x > 0 ? x : 0;
    row = y > 0 ? y : 0;
    if (code < 0) return;
    // A release says no button: code 3, taken below as unnamed.
  } else {  // SGR: ESC [ < b ; x ; y M (press) or m (release)
    const char final = seq.back();
    if (final != 'M' && final != 'm') return;
    Params params;
    if (!ParseParams(seq.substr(3, seq.size() - 4), params) || params.values.size() != 3) return;
    for (int v : params.values) {
      if (v < 0) return;
    }
    code = params.values[0];
    col = params.values[1];
    row = params.values[2];
    release = final == 'm';
  }
  if (!mouse_) return;
  MouseEvent ev;
  ev.col = col;
  ev.row = row;
  if (code & 4) ev.modifiers |= kMouseShift;
  if (code & 8) ev.modifiers |= kMouseAlt;
  if (code & 16) ev.modifiers |= kMouseCtrl;
  const bool motion = (code & 32) != 0;
  const int button = code & 3;
  if (code & 128) {
    ev.button = MouseButton::kOther;
  } else if (code & 64) {
    static constexpr MouseButton kWheel[] = {MouseButton::kWheelUp, MouseButton::kWheelDown,
                                             MouseButton::kWheelLeft, MouseButton::kWheelRight};
    ev.button = kWheel[button];
  } else {
    static constexpr MouseButton kButtons[] = {MouseButton::kLeftButton, MouseButton::kMiddleButton,
                                               MouseButton::kRightButton, MouseButton::kUnnamed};
    ev.button = kButtons[button];
  }
  if (motion) {
    ev.action = MouseAction::kMotion;
  } else if (release || ev.button == MouseButton::kUnnamed) {
    ev.action = MouseAction::kRelease;
  } else {
    ev.action = MouseAction::kPress;
  }
  queue_.push_back(Input::Mouse(ev));
}

}  // namespace grimwell::platform
