/*
 * Models a VGA's state in memory: SetMode puts cells, pixels, palette, font and cursor shape and
 * position back to their start values, and SetDac and LoadFont then change parts of it. The
 * constructor goes through SetMode too, so a new display and a reset one agree.
 */
#include "pc/display.h"

#include <algorithm>

namespace grimwell::pc {

Rgb6 Display::DefaultDac(int index) {
  // The sixteen text colours of a VGA after a mode set.
  static constexpr Rgb6 kText[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  if (index >= 0 && index < 16) return kText[index];
  if (index >= 16 && index < 32) {  // a grey ramp, as the mode 13h default has
    // Integer division spreads 0..63 over sixteen steps: index 20 gives 4 * 63 / 15 = 16, index 31
    // gives 63.
    const auto v = static_cast<std::uint8_t>((index - 16) * 63 / 15);
    return {v, v, v};
  }
  return {0, 0, 0};
}

Display::Display() {
  SetMode(VideoMode::kText80x25);
}

// Cursor visibility and the current text attribute survive a mode set; the cells take the plain
// attribute whatever the current one is.
void Display::SetMode(VideoMode mode) {
  mode_ = mode;
  cells_.fill(Cell{' ', kPlainTextAttr});
  pixels_.fill(0);
  for (int i = 0; i < 256; ++i) dac_[i] = DefaultDac(i);
  font_loaded_ = false;
  font_.fill(0);
  cursor_start_ = 6;
  cursor_end_ = 7;
  cursor_col_ = 1;
  cursor_row_ = 1;
}

void Display::SetDac(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (index < 0 || index > 255) return;
  dac_[index] = Rgb6{static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                     static_cast<std::uint8_t>(b & 63)};
}

void Display::LoadFont(const std::uint8_t* table, int bytes_per_char, int first, int count) {
  if (bytes_per_char <= 0) return;
  for (int i = 0; i < count; ++i) {
    const int code = first + i;
    if (code < 0 || code > 255) break;
    for (int line = 0; line < 16; ++line) {
      font_[code * 16 + line] = line < bytes_per_char ? table[i * bytes_per_char + line] : 0;
    }
  }
  font_loaded_ = true;
}

}  // namespace grimwell::pc
