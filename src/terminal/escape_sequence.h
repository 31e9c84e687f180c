// The grammar of the escape sequences terminals send: the keys of xterm,
// vt220, rxvt, the linux console and tmux/screen (CSI and SS3 forms, with or
// without modifiers), Esc before a printable character (Alt held) or before a
// whole sequence, and the SGR and X10 mouse reports. Keys come as the PC's
// two-code keys: Shift, Ctrl and Alt give the PC's own codes for the shifted
// key where it has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/mouse.h"

namespace grimwell::platform {

// The longest sequence read as a key or a report; a longer one is dropped.
inline constexpr std::size_t kLongestEscapeSequence = 32;

// What the bytes read so far come to.
struct EscapeRead {
  enum class Kind {
    kIncomplete,  // a sequence has begun and is not whole yet
    kInput,       // the first length bytes are the key or mouse report input
    kDrop,        // the first length bytes mean nothing here: no key, no text
  };
  Kind kind = Kind::kIncomplete;
  std::size_t length = 0;  // the bytes after these are read afresh
  pc::Input input;
  // A drop of a sequence longer than any key, whose parameter bytes may go on
  // coming: they are dropped too, up to the sequence's final byte.
  bool runs_on = false;
};

// Returns the key of a byte sent by itself (or reported in a CSI u
// sequence): DEL (7Fh) is Backspace, LF is Enter, NUL is the PC's Ctrl-@
// (0, 03h).
pc::PcKey ByteKey(std::uint8_t byte);

// Reads bytes, which begin with Esc, as far as one key, report or drop.
// more_may_come is false once the pause after the bytes has passed the Esc
// timeout: then what waits for more is settled, a lone Esc as the Esc key,
// Esc and one byte as the Alt key of that byte, and a sequence cut short as a
// drop.
EscapeRead ReadEscape(std::string_view bytes, bool more_may_come);

}  // namespace grimwell::platform
