// The window's built-in 8x16 character set for the 256 codes of code page 437:
// 16 bytes per character, top scan line first, the most significant bit the
// leftmost pixel (the layout of gothic.fnt). It is what the screen shows
// until a font is loaded, and again after every mode set. The shapes are our
// own: letters, digits and signs drawn by hand, the box-drawing and block
// characters built from their line arms, the accented small letters put
// together from a letter and its accent, and the signs below 20h taken from
// the 8x8 set with every row doubled.
#pragma once

#include <array>
#include <cstdint>

namespace grimwell::platform {

inline constexpr int kVgaFontRows = 16;

const std::array<std::uint8_t, 256 * kVgaFontRows>& DefaultVgaFont();

}  // namespace grimwell::platform
