// The PC's 8x8 character cell font for codes 0 to 127, as the system BIOS
// keeps it for the graphics modes: 8 bytes per character, top row first, the
// most significant bit the leftmost pixel. The credits draw their lines with
// it in the 320x200 mode. The shapes are our own.
#pragma once

#include <cstdint>

namespace grimwell::pc {

// Returns the 8 row bytes of a character. Codes 128 to 255 have no shape in
// the table: they give a blank glyph.
const std::uint8_t* BiosGlyph8x8(std::uint8_t code);

}  // namespace grimwell::pc
