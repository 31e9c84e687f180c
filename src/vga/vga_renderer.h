// What the window shows, as a pure function of the Display: the picture a
// VGA monitor would show, 720x400 pixels.
//
// Text mode: 80x25 cells of 9x16 pixels. Each character comes from the
// loaded font when one is loaded, else from the built-in set; the ninth
// column repeats the eighth for the line characters C0h..DFh and is
// background for every other code, as the VGA's character clock does.
// Colours are the DAC entries 0..15 (6-bit values scaled to 8 bits);
// blinking is off, so bit 7 of an attribute gives a bright background. The
// cursor covers its scan lines in the foreground colour of its cell while the
// blink phase is on.
//
// Mode 13h: the 320x200 pixels through all 256 DAC entries, each pixel
// shown as 2x2, centred between black borders (40 pixels left and right).
#pragma once

#include <cstdint>
#include <vector>

#include "pc/display.h"

namespace grimwell::platform {

inline constexpr int kFrameWidth = 720;
inline constexpr int kFrameHeight = 400;
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

// Packs 8-bit red, green and blue as 0x00RRGGBB.
inline constexpr std::uint32_t PackRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
}
// Returns a DAC entry as packed 8-bit red, green and blue (0 -> 0, 63 -> 255).
std::uint32_t DacToRgb(const pc::Rgb6& dac);

// The scan lines of the cell that the cursor covers, from the cursor start
// and end lines. The BIOS takes the eight-line shapes of the colour adapter
// (both lines 7 or less) and scales them to the 16-line cell: a line of the
// lower half (4..7) moves down by 7, so 6-7 is the underline on lines 13-14
// and 0-7 a block over lines 0-14. Larger values stand as they are (0-15 is
// the full block). A start beyond the end, or beyond the cell, shows no cursor.
struct CursorLines {
  bool shown = false;
  int first = 0;
  int last = 0;
};
CursorLines CursorScanLines(std::uint8_t start, std::uint8_t end);

class VgaFrame {
 public:
  VgaFrame() : pixels_(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0) {}
  std::uint32_t At(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)];
  }
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * kFrameWidth; }
  const std::uint32_t* Data() const { return pixels_.data(); }
  friend bool operator==(const VgaFrame&, const VgaFrame&) = default;

 private:
  std::vector<std::uint32_t> pixels_;
};

// The hardware cursor blinks with a period of 32 frames at 70 Hz: 16 lit,
// 16 dark.
inline constexpr int kCursorBlinkHalfMs = 16 * 1000 / 70;

// Reports whether two displays give the same picture.
bool SameVgaPicture(const pc::Display& a, const pc::Display& b);

// Draws the display into the frame; cursor_phase_on is the cursor's blink
// phase (true: the cursor is lit).
void RenderVgaFrame(const pc::Display& display, bool cursor_phase_on, VgaFrame& frame);

}  // namespace grimwell::platform
