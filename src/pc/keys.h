// Whole PC keys: a one-code key, or code 0 followed by the PC scan code.
#pragma once

#include <cstdint>

namespace grimwell::pc {

struct PcKey {
  std::uint8_t code = 0;  // the character; 0 for a two-code key
  std::uint8_t scan = 0;  // the second code of a two-code key

  bool Extended() const { return code == 0; }
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// One-code keys.
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyTab = 9;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyCtrlC = 3;
inline constexpr std::uint8_t kKeyCtrlY = 25;
inline constexpr std::uint8_t kKeyEsc = 27;

// Second codes of two-code keys.
inline constexpr std::uint8_t kScanBackTab = 0x0F;  // Shift-Tab
inline constexpr std::uint8_t kScanF1 = 0x3B;
inline constexpr std::uint8_t kScanF10 = 0x44;
inline constexpr std::uint8_t kScanF11 = 0x85;
inline constexpr std::uint8_t kScanF12 = 0x86;
inline constexpr std::uint8_t kScanHome = 0x47;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanPgUp = 0x49;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanEnd = 0x4F;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanPgDn = 0x51;
inline constexpr std::uint8_t kScanIns = 0x52;
inline constexpr std::uint8_t kScanDel = 0x53;

inline constexpr PcKey CharKey(std::uint8_t c) {
  return PcKey{c, 0};
}
inline constexpr PcKey ExtKey(std::uint8_t scan) {
  return PcKey{0, scan};
}

// A typed character that cannot come as its own code: one the code page
// lacks (the euro sign), or one whose code would read as a control key (the
// smiling face, code 1, is Ctrl-A). It comes as code FFh, which no
// character set of the line editor holds, so the editor refuses it with its
// error beep as it refuses any other key; no menu or question takes it.
inline constexpr PcKey kUntypable = CharKey(0xFF);

// Returns the key of a typed character whose code page 437 code is code
// (-1 where the code page lacks it).
inline constexpr PcKey TypedCharacter(int code) {
  return code >= 0x20 && code <= 0xFF ? CharKey(static_cast<std::uint8_t>(code)) : kUntypable;
}

inline constexpr PcKey kUp = ExtKey(kScanUp);
inline constexpr PcKey kDown = ExtKey(kScanDown);
inline constexpr PcKey kLeft = ExtKey(kScanLeft);
inline constexpr PcKey kRight = ExtKey(kScanRight);
inline constexpr PcKey kPgUp = ExtKey(kScanPgUp);
inline constexpr PcKey kPgDn = ExtKey(kScanPgDn);
inline constexpr PcKey kHome = ExtKey(kScanHome);
inline constexpr PcKey kEnd = ExtKey(kScanEnd);
inline constexpr PcKey kIns = ExtKey(kScanIns);
inline constexpr PcKey kDel = ExtKey(kScanDel);
inline constexpr PcKey kF11 = ExtKey(kScanF11);
inline constexpr PcKey kF12 = ExtKey(kScanF12);
inline constexpr PcKey kBackTab = ExtKey(kScanBackTab);
inline constexpr PcKey kEnter = CharKey(kKeyEnter);
inline constexpr PcKey kEsc = CharKey(kKeyEsc);
inline constexpr PcKey kBackspace = CharKey(kKeyBackspace);
inline constexpr PcKey kCtrlY = CharKey(kKeyCtrlY);

}  // namespace grimwell::pc
