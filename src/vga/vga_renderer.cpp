/*
 * Paints a display into a frame and tells whether two displays would paint alike. RenderVgaFrame
 * picks the text or the graphics painter by the mode; both turn DAC entries into a table of packed
 * colours and then write every pixel, so the frame needs no clearing first. SameVgaPicture must
 * compare whatever the painters read from the display: a new input to a painter has to be added
 * there, or differing pictures would count as the same.
 */
#include "vga/vga_renderer.h"

#include <algorithm>

#include "vga/vga_font.h"

namespace grimwell::platform {
namespace {

// Clamps to 63, then rounds to the nearest value: 32 gives (8160 + 31) / 63 = 130, where plain
// division would give 129.
std::uint8_t Scale6(std::uint8_t v) {
  return static_cast<std::uint8_t>((std::min<int>(v, 63) * 255 + 31) / 63);
}

void RenderText(const pc::Display& display, bool cursor_phase_on, VgaFrame& frame) {
  const std::uint8_t* font = display.FontLoaded() ? display.Font().data() : DefaultVgaFont().data();
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = DacToRgb(display.Dac()[static_cast<std::size_t>(i)]);

  for (int row = 1; row <= pc::Display::kRows; ++row) {
    for (int col = 1; col <= pc::Display::kCols; ++col) {
      const pc::Cell& cell = display.At(col, row);
      const std::uint32_t fg = colours[cell.attr & 0x0F];
      const std::uint32_t bg = colours[(cell.attr >> 4) & 0x0F];
      const bool line_char = cell.ch >= 0xC0 && cell.ch <= 0xDF;
      const std::uint8_t* glyph = font + static_cast<std::size_t>(cell.ch) * kCellHeight;
      const int x0 = (col - 1) * kCellWidth;
      for (int line = 0; line < kCellHeight; ++line) {
        std::uint32_t* out = frame.Row((row - 1) * kCellHeight + line) + x0;
        const std::uint8_t bits = glyph[line];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        // Bit 0 is the eighth pixel; without repeating it, horizontal lines would break between
        // cells.
        out[8] = (line_char && (bits & 0x01)) ? fg : bg;
      }
    }
  }

  if (!cursor_phase_on || !display.CursorVisible()) return;
  const int col = display.CursorCol();
  const int row = display.CursorRow();
  // Tested before the cell and its pixels are looked up, so a cursor off the grid draws nothing.
  if (col < 1 || col > pc::Display::kCols || row < 1 || row > pc::Display::kRows) return;
  const CursorLines lines = CursorScanLines(display.CursorStart(), display.CursorEnd());
  if (!lines.shown) return;
  const std::uint32_t fg = colours[display.At(col, row).attr & 0x0F];
  for (int line = lines.first; line <= lines.last; ++line) {
    std::uint32_t* out = frame.Row((row - 1) * kCellHeight + line) + (col - 1) * kCellWidth;
    // Fills eight of the nine columns; the ninth keeps what the character drew.
    std::fill(out, out + 8, fg);
  }
}

void RenderGraphics(const pc::Display& display, VgaFrame& frame) {
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = DacToRgb(display.Dac()[static_cast<std::size_t>(i)]);
  constexpr int kBorder = (kFrameWidth - 2 * pc::Display::kGfxWidth) / 2;
  const auto& pixels = display.Pixels();
  for (int y = 0; y < kFrameHeight; ++y) {
    std::uint32_t* out = frame.Row(y);
    std::fill(out, out + kBorder, 0u);
    std::fill(out + kBorder + 2 * pc::Display::kGfxWidth, out + kFrameWidth, 0u);
    const std::uint8_t* src =
        pixels.data() + static_cast<std::size_t>(y / 2) * pc::Display::kGfxWidth;
    for (int x = 0; x < pc::Display::kGfxWidth; ++x) {
      const std::uint32_t c = colours[src[x]];
      out[kBorder + 2 * x] = c;
      out[kBorder + 2 * x + 1] = c;
    }
  }
}

}  // namespace

std::uint32_t DacToRgb(const pc::Rgb6& dac) {
  return PackRgb(Scale6(dac.r), Scale6(dac.g), Scale6(dac.b));
}

CursorLines CursorScanLines(std::uint8_t start, std::uint8_t end) {
  int first = start;
  int last = end;
  // Both lines must be 7 or less: 3-5 becomes 3-12, while 6-8 stays as it is.
  if (first <= 7 && last <= 7) {
    if (first >= 4) first += 7;
    if (last >= 4) last += 7;
  }
  last = std::min(last, kCellHeight - 1);
  if (first > last || first >= kCellHeight) return {};
  return {true, first, last};
}

void RenderVgaFrame(const pc::Display& display, bool cursor_phase_on, VgaFrame& frame) {
  if (display.Mode() == pc::VideoMode::kGraphics320x200) {
    RenderGraphics(display, frame);
  } else {
    RenderText(display, cursor_phase_on, frame);
  }
}

bool SameVgaPicture(const pc::Display& a, const pc::Display& b) {
  if (a.Mode() != b.Mode()) return false;
  if (a.Mode() == pc::VideoMode::kGraphics320x200) {
    return a.Dac() == b.Dac() && a.Pixels() == b.Pixels();
  }
  // The text painter uses only these 16 entries, so a change in the others leaves the picture the
  // same.
  if (!std::equal(a.Dac().begin(), a.Dac().begin() + 16, b.Dac().begin())) return false;
  return a.Cells() == b.Cells() && a.FontLoaded() == b.FontLoaded() &&
         (!a.FontLoaded() || a.Font() == b.Font()) && a.CursorVisible() == b.CursorVisible() &&
         a.CursorStart() == b.CursorStart() && a.CursorEnd() == b.CursorEnd() &&
         a.CursorCol() == b.CursorCol() && a.CursorRow() == b.CursorRow();
}

}  // namespace grimwell::platform
