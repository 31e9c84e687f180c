#include "terminal/escape_sequence.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/cp437.h"

namespace grimwell::platform {
namespace {

constexpr char kEscChar = '\x1b';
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

pc::PcKey NamedKey(Named key, int bits) {
  const NamedCodes& c = kNamedCodes[static_cast<std::size_t>(key)];
  if (bits & kCtrlBit) return pc::ExtKey(c.ctrl);
  if (bits & kAltBit) return pc::ExtKey(c.alt);
  if (bits & kShiftBit) return pc::ExtKey(c.shift);
  return pc::ExtKey(c.plain);
}

struct KeyOf {
  int from;  // the number or final byte that says the key
  Named key;
};

// The number in "ESC [ n ~" (vt220, rxvt, linux console, tmux/screen).
constexpr KeyOf kTildeKeys[] = {
    {1, Named::kHome}, {2, Named::kIns},  {3, Named::kDel},  {4, Named::kEnd},
    {5, Named::kPgUp}, {6, Named::kPgDn}, {7, Named::kHome},  // rxvt
    {8, Named::kEnd},                                         // rxvt
    {11, Named::kF1},  {12, Named::kF2},  {13, Named::kF3},  {14, Named::kF4},
    {15, Named::kF5},  {17, Named::kF6},  {18, Named::kF7},  {19, Named::kF8},
    {20, Named::kF9},  {21, Named::kF10}, {23, Named::kF11}, {24, Named::kF12},
};

// Final letters shared by the CSI and SS3 forms.
constexpr KeyOf kLetterKeys[] = {
    {'A', Named::kUp},   {'B', Named::kDown}, {'C', Named::kRight}, {'D', Named::kLeft},
    {'H', Named::kHome}, {'F', Named::kEnd},  {'P', Named::kF1},    {'Q', Named::kF2},
    {'R', Named::kF3},   {'S', Named::kF4},
};

// rxvt's lower-case arrows: Shift with CSI, Ctrl with SS3.
constexpr KeyOf kRxvtArrows[] = {
    {'a', Named::kUp},
    {'b', Named::kDown},
    {'c', Named::kRight},
    {'d', Named::kLeft},
};

template <std::size_t N>
std::optional<Named> Lookup(const KeyOf (&table)[N], int from) {
  for (const KeyOf& entry : table) {
    if (entry.from == from) return entry.key;
  }
  return std::nullopt;
}

// Returns the PC's Alt key for a key of the main block; none for the others.
std::optional<pc::PcKey> AltKey(std::uint8_t ch) {
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowStart[] = {0x10, 0x1E, 0x2C};
  static constexpr std::pair<std::uint8_t, std::uint8_t> kOthers[] = {
      {'0', 0x81},  {'-', 0x82}, {'=', 0x83},  {'[', 0x1A}, {']', 0x1B}, {';', 0x27},
      {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35},
  };
  const int lower = std::tolower(ch);
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; kRows[r][i] != '\0'; ++i) {
      if (kRows[r][i] == lower) return pc::ExtKey(static_cast<std::uint8_t>(kRowStart[r] + i));
    }
  }
  if (ch >= '1' && ch <= '9') return pc::ExtKey(static_cast<std::uint8_t>(0x78 + (ch - '1')));
  for (const auto& [other, code] : kOthers) {
    if (other == ch) return pc::ExtKey(code);
  }
  return std::nullopt;
}

struct Params {
  std::vector<int> values;  // -1 where a field is empty
  int Get(std::size_t i, int fallback) const {
    return i < values.size() && values[i] >= 0 ? values[i] : fallback;
  }
};

// Splits "1;5" into numbers; sub-parameters after ':' are ignored. Returns
// false on private markers and intermediates: those are no keys.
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
      return false;
    }
  }
  out.values.push_back(value);
  return true;
}

int ModifierBits(int param) {
  return param > 1 ? (param - 1) & 0x0F : 0;
}

// Returns the key of a character code (Unicode) that a CSI u or
// modifyOtherKeys report gives with its modifiers; none for a C1 control or
// a control the PC has no key for.
std::optional<pc::PcKey> CharacterKey(int code, int bits) {
  if (code < 0) return std::nullopt;
  if (code >= 0x80) {
    if (code < 0xA0) return std::nullopt;
    return pc::TypedCharacter(UnicodeToCp437(static_cast<char32_t>(code)));
  }
  const auto ch = static_cast<std::uint8_t>(code);
  if ((bits & kCtrlBit) && std::isalpha(ch)) {
    return pc::CharKey(static_cast<std::uint8_t>(std::toupper(ch) - '@'));
  }
  if ((bits & kAltBit) && std::isgraph(ch)) return AltKey(ch);
  if (ch == '\t' && (bits & kShiftBit)) return pc::kBackTab;
  if (ch >= 0x20 || ch == 8 || ch == 9 || ch == 13 || ch == 27) return ByteKey(ch);
  return std::nullopt;
}

// Returns the key of an ESC O sequence (xterm's application mode and the
// keypad) from its final byte; none for a final byte that names no key.
std::optional<pc::PcKey> Ss3Key(char final, const Params& params, int alt_bits) {
  // Old xterms put the modifier alone: ESC O 5 A.
  const int bits = ModifierBits(params.Get(params.values.size() - 1, 1)) | alt_bits;
  if (const auto key = Lookup(kLetterKeys, final)) return NamedKey(*key, bits);
  if (const auto key = Lookup(kRxvtArrows, final)) return NamedKey(*key, bits | kCtrlBit);
  if (final == 'M') return pc::kEnter;  // keypad Enter
  if (final == 'I') return pc::CharKey(pc::kKeyTab);
  if (final >= 'j' && final <= 'y') {  // the keypad in application mode
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return pc::CharKey(static_cast<std::uint8_t>(kKeypad[final - 'j']));
  }
  if (final == 'X') return pc::CharKey('=');
  return std::nullopt;
}

// Returns the key of an ESC [ sequence (the numbered keys, the letters and
// the character reports); none for one that is no key.
std::optional<pc::PcKey> CsiKey(char final, const Params& params, int alt_bits) {
  const int first = params.Get(0, 1);
  const int bits = ModifierBits(params.Get(1, 1)) | alt_bits;
  // rxvt ends a numbered key with its modifiers: $ Shift, ^ Ctrl, @ both.
  static constexpr std::pair<char, int> kNumberedEnds[] = {
      {'~', 0}, {'$', kShiftBit}, {'^', kCtrlBit}, {'@', kCtrlBit | kShiftBit}};
  if (final == '~' && first == 27 && params.values.size() >= 3) {  // xterm's modifyOtherKeys
    return CharacterKey(params.Get(2, -1), bits);
  }
  for (const auto& [end, end_bits] : kNumberedEnds) {
    if (final != end) continue;
    if (const auto key = Lookup(kTildeKeys, first)) return NamedKey(*key, bits | end_bits);
    return std::nullopt;
  }
  if (final == 'u') return CharacterKey(params.Get(0, -1), bits);
  if (final == 'Z') return pc::kBackTab;
  if (const auto key = Lookup(kLetterKeys, final)) return NamedKey(*key, bits);
  if (const auto key = Lookup(kRxvtArrows, final)) return NamedKey(*key, bits | kShiftBit);
  // Everything else (keypad centre, focus reports, answers to queries) is
  // not a key.
  return std::nullopt;
}

struct MouseReport {
  int code = 0;
  int col = 0;
  int row = 0;
  bool release = false;
};

// Reads ESC [ M b x y or ESC [ < b ; x ; y M|m; false when it is no report.
bool ReadMouseReport(std::string_view form, MouseReport& out) {
  if (form[2] == 'M') {  // X10: each byte 32 more than its value
    out.code = static_cast<std::uint8_t>(form[3]) - kX10Offset;
    // A position past 223 cannot be said in one byte: some terminals send
    // 0 for it, others nothing at all.
    const int x = static_cast<std::uint8_t>(form[4]) - kX10Offset;
    const int y = static_cast<std::uint8_t>(form[5]) - kX10Offset;
    out.col = x > 0 ? x : 0;
    out.row = y > 0 ? y : 0;
    // A release says no button: code 3, taken as unnamed.
    return out.code >= 0;
  }
  const char final = form.back();
  if (final != 'M' && final != 'm') return false;
  Params params;
  if (!ParseParams(form.substr(3, form.size() - 4), params) || params.values.size() != 3) {
    return false;
  }
  for (int v : params.values) {
    if (v < 0) return false;
  }
  out.code = params.values[0];
  out.col = params.values[1];
  out.row = params.values[2];
  out.release = final == 'm';
  return true;
}

pc::MouseEvent MouseEventOf(const MouseReport& report) {
  const int code = report.code;
  pc::MouseEvent ev;
  ev.col = report.col;
  ev.row = report.row;
  if (code & 4) ev.modifiers |= pc::kMouseShift;
  if (code & 8) ev.modifiers |= pc::kMouseAlt;
  if (code & 16) ev.modifiers |= pc::kMouseCtrl;
  const int button = code & 3;
  if (code & 128) {
    ev.button = pc::MouseButton::kOther;
  } else if (code & 64) {
    static constexpr pc::MouseButton kWheel[] = {
        pc::MouseButton::kWheelUp, pc::MouseButton::kWheelDown, pc::MouseButton::kWheelLeft,
        pc::MouseButton::kWheelRight};
    ev.button = kWheel[button];
  } else {
    static constexpr pc::MouseButton kButtons[] = {
        pc::MouseButton::kLeftButton, pc::MouseButton::kMiddleButton, pc::MouseButton::kRightButton,
        pc::MouseButton::kUnnamed};
    ev.button = kButtons[button];
  }
  if (code & 32) {
    ev.action = pc::MouseAction::kMotion;
  } else if (report.release || ev.button == pc::MouseButton::kUnnamed) {
    ev.action = pc::MouseAction::kRelease;
  } else {
    ev.action = pc::MouseAction::kPress;
  }
  return ev;
}

bool IsMouseReport(std::string_view form) {
  return form[1] == '[' && (form[2] == 'M' || form[2] == '<');
}

// Decodes a whole form into a key or a mouse report; returns none for a
// form that means nothing here.
std::optional<pc::Input> DecodeForm(std::string_view form, bool alt) {
  const int alt_bits = alt ? kAltBit : 0;
  const char intro = form[1];
  std::optional<pc::PcKey> key;
  if (form.size() == 2) {  // Esc and a printable character: Alt held
    key = AltKey(static_cast<std::uint8_t>(intro));
  } else if (IsMouseReport(form)) {
    MouseReport report;
    if (!ReadMouseReport(form, report)) return std::nullopt;
    return pc::Input::Mouse(MouseEventOf(report));
  } else if (intro == '[' && form[2] == '[') {  // the linux console's F1..F5
    const char final = form[3];
    if (final >= 'A' && final <= 'E') {
      key = NamedKey(static_cast<Named>(static_cast<int>(Named::kF1) + (final - 'A')), alt_bits);
    }
  } else {
    Params params;
    if (!ParseParams(form.substr(2, form.size() - 3), params)) return std::nullopt;
    key = intro == 'O' ? Ss3Key(form.back(), params, alt_bits)
                       : CsiKey(form.back(), params, alt_bits);
  }
  if (!key) return std::nullopt;
  return pc::Input::Key(*key);
}

bool IsFinalByte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// How far the bytes of a form (Esc and what follows it) go: to the end of a
// whole form, to a byte that breaks it off, or not yet far enough to say.
struct Extent {
  enum class Kind { kPartial, kWhole, kBroken };
  Kind kind = Kind::kPartial;
  std::size_t length = 0;  // kWhole: the form's bytes; kBroken: those before the break
};

Extent Whole(std::size_t length) {
  return {Extent::Kind::kWhole, length};
}
Extent BrokenAt(std::size_t at) {
  return {Extent::Kind::kBroken, at};
}

// Measures a form after ESC [ or ESC O: parameter bytes, then (CSI only)
// intermediates, then a final byte; rxvt ends shifted keys with '$'. A form
// that reaches the longest sequence before its final byte is broken there.
Extent ExtentOfParameters(std::string_view form) {
  const bool csi = form[1] == '[';
  bool intermediates = false;
  for (std::size_t i = 2; i < form.size(); ++i) {
    if (i >= kLongestEscapeSequence) return BrokenAt(i);
    const auto b = static_cast<std::uint8_t>(form[i]);
    const bool parameter = b >= 0x30 && b <= 0x3F;
    if (parameter && !intermediates) continue;
    if (csi && b == '$') return Whole(i + 1);
    if (csi && b >= 0x20 && b <= 0x2F) {
      intermediates = true;
    } else if (IsFinalByte(b)) {
      return Whole(i + 1);
    } else {
      return BrokenAt(i);
    }
  }
  return {};
}

Extent ExtentOf(std::string_view form) {
  const char intro = form[1];
  if (intro != '[' && intro != 'O') {  // Alt and a printable character
    const auto b = static_cast<std::uint8_t>(intro);
    return b >= 0x20 && b <= 0x7E ? Whole(2) : BrokenAt(1);
  }
  if (form.size() == 2) return {};
  if (intro == '[' && form[2] == 'M') {  // an X10 report: three bytes of any value follow
    return form.size() < kX10ReportSize ? Extent{} : Whole(kX10ReportSize);
  }
  if (intro == '[' && form[2] == '[') {  // the linux console's F1..F5
    if (form.size() == 3) return {};
    return IsFinalByte(static_cast<std::uint8_t>(form[3])) ? Whole(4) : BrokenAt(3);
  }
  return ExtentOfParameters(form);
}

EscapeRead Dropped(std::size_t length, bool runs_on = false) {
  return {EscapeRead::Kind::kDrop, length, pc::Input{}, runs_on};
}

EscapeRead Took(std::size_t length, std::optional<pc::Input> input) {
  if (!input) return Dropped(length);
  return {EscapeRead::Kind::kInput, length, *input, false};
}

// Reads Esc and a byte that is neither a printable character nor the start
// of a sequence: Alt with Backspace, Enter or Tab, or Esc before a control
// key; a byte from 80h on drops the Esc alone.
EscapeRead EscAndByte(std::uint8_t byte) {
  // Alt with Backspace, Enter or Tab: the PC's own two-code keys, so a prompt
  // is not left by an Esc the user never typed.
  if (byte == 0x7F || byte == 0x08) return Took(2, pc::Input::Key(pc::ExtKey(0x0E)));
  if (byte == '\r') return Took(2, pc::Input::Key(pc::ExtKey(0x1C)));
  if (byte == '\t') return Took(2, pc::Input::Key(pc::ExtKey(0xA5)));
  if (byte < 0x20) return Took(1, pc::Input::Key(pc::kEsc));  // Esc, then a control key
  return Dropped(1);  // a non-ASCII character typed with Alt counts as typed
}

// Reads a sequence broken off by bytes[at]: right after the Esc as
// EscAndByte does; later it is dropped, with or without the breaking byte.
EscapeRead BrokenSequence(std::string_view bytes, std::size_t at) {
  const auto byte = static_cast<std::uint8_t>(bytes[at]);
  if (at == 1) return EscAndByte(byte);
  // A control byte or a character that cuts a sequence off counts; any other
  // byte goes with the sequence, and so do the parameter bytes after it when
  // the sequence has run too long.
  if (byte < 0x20 || byte >= 0x7F) return Dropped(at);
  return Dropped(at + 1, at + 1 > kLongestEscapeSequence && byte <= 0x3F);
}

}  // namespace

pc::PcKey ByteKey(std::uint8_t byte) {
  switch (byte) {
    case 0x00:
      return pc::ExtKey(0x03);  // Ctrl-@
    case 0x0A:
      return pc::kEnter;
    case 0x7F:
      return pc::kBackspace;
    default:
      return pc::CharKey(byte);
  }
}

EscapeRead ReadEscape(std::string_view bytes, bool more_may_come) {
  const EscapeRead incomplete;
  const EscapeRead esc_key = Took(1, pc::Input::Key(pc::kEsc));  // the rest read afresh
  if (bytes.size() == 1) return more_may_come ? incomplete : esc_key;
  // Esc before a whole sequence is Alt with that key.
  const bool alt = bytes[1] == kEscChar;
  if (alt) {
    if (bytes.size() == 2) return more_may_come ? incomplete : esc_key;
    if (bytes[2] != '[' && bytes[2] != 'O') return esc_key;
  }
  const std::size_t skip = alt ? 1 : 0;
  const std::string_view form = bytes.substr(skip);
  const Extent extent = ExtentOf(form);
  switch (extent.kind) {
    case Extent::Kind::kWhole:
      // Esc typed just before a mouse report stays the Esc key.
      if (alt && IsMouseReport(form)) return esc_key;
      return Took(skip + extent.length, DecodeForm(form.substr(0, extent.length), alt));
    case Extent::Kind::kBroken:
      return BrokenSequence(bytes, skip + extent.length);
    case Extent::Kind::kPartial:
      break;
  }
  if (more_may_come) return incomplete;
  if (!alt && form.size() == 2) {  // Esc [ or Esc O alone: Alt with that key
    return Took(2, DecodeForm(form, false));
  }
  return Dropped(bytes.size());
}

}  // namespace grimwell::platform
