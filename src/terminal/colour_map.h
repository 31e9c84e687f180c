// How text attributes become terminal colours. The way the terminal takes
// colour is decided once, at start, and stays out of the cell model; an
// attribute maps to what the terminal draws by a pure function of the mode
// and the 16 DAC entries of the text colours.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/display.h"

namespace grimwell::platform {

enum class ColourMode : std::uint8_t {
  kTrueColour,  // 24-bit colour: the DAC entries themselves
  k256,         // the nearest of the 6x6x6 cube and the grey ramp
  k16,          // the 16 ANSI colours, colour for colour
  k8,           // 8 ANSI colours; bright foregrounds in bold
  kMonochrome,  // no colour: bold and reverse video
};

// Chooses the colour mode from what the terminal says of itself: $COLORTERM,
// the terminfo RGB or Tc flag, and the terminfo colour count.
ColourMode ChooseColourMode(std::string_view colorterm, bool rgb_flag, int colours);

// What the terminal is asked to draw a cell with. Colours are 0xRRGGBB in
// true colour, palette indexes otherwise; -1 is the terminal's default.
struct Pen {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool IsDefault() const { return fg < 0 && bg < 0 && !bold && !reverse; }
  friend bool operator==(const Pen&, const Pen&) = default;
};

// Scales a 6-bit DAC value to 8 bits (63 becomes 255; above 63 counts as 63).
std::uint8_t Scale6To8(std::uint8_t v);
// Returns the index (16..255) of the xterm 256-colour entry nearest to an
// RGB value, out of the colour cube and the grey ramp; entries 0..15 are the
// user's own palette and are never chosen.
int Nearest256(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Returns the ANSI colour number (0..15) of a PC text colour (0..15): PC
// blue is ANSI 4, PC red ANSI 1, PC brown ANSI yellow, and so on.
int AnsiColour(int pc_colour);

// The pens of the 256 attributes for one mode and one set of DAC entries.
// Bit 7 of an attribute selects a bright background (there is no blink).
class ColourMap {
 public:
  ColourMap(ColourMode mode, const std::array<pc::Rgb6, 16>& palette);
  const Pen& ForAttr(std::uint8_t attr) const { return pens_[attr]; }
  ColourMode Mode() const { return mode_; }

 private:
  ColourMode mode_;
  std::array<Pen, 256> pens_{};
};

}  // namespace grimwell::platform
