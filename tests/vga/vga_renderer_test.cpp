// The window's picture of the display: cells through the font and the DAC,
// the ninth column, the cursor shapes and the 320x200 mode.
#include "vga/vga_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "vga/vga_font.h"

namespace grimwell::platform {
namespace {

constexpr std::uint32_t kBlack = PackRgb(0, 0, 0);
constexpr std::uint32_t kBlue = PackRgb(0, 0, 170);
constexpr std::uint32_t kLightGrey = PackRgb(170, 170, 170);
constexpr std::uint32_t kYellow = PackRgb(255, 255, 85);
constexpr std::uint32_t kWhite = PackRgb(255, 255, 255);

class RendererTest : public ::testing::Test {
 protected:
  VgaFrame Render(bool cursor_on = false) {
    VgaFrame f;
    RenderVgaFrame(display_, cursor_on, f);
    return f;
  }
  // The pixel at (x, y) of the 9x16 box of cell (col, row).
  static std::uint32_t CellPixel(const VgaFrame& f, int col, int row, int x, int y) {
    return f.At((col - 1) * 9 + x, (row - 1) * 16 + y);
  }
  // Expects the cell to show glyph (16 rows) in fg on bg, with the ninth
  // column as given per line.
  static void ExpectGlyph(const VgaFrame& f, int col, int row, const std::uint8_t* glyph,
                          std::uint32_t fg, std::uint32_t bg, bool ninth_repeats) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool lit = (glyph[y] >> (7 - x)) & 1;
        ASSERT_EQ(CellPixel(f, col, row, x, y), lit ? fg : bg) << "x " << x << " y " << y;
      }
      const bool ninth_lit = ninth_repeats && (glyph[y] & 1);
      ASSERT_EQ(CellPixel(f, col, row, 8, y), ninth_lit ? fg : bg) << "ninth column, y " << y;
    }
  }

  pc::Display display_;
};

TEST_F(RendererTest, ShowsTheBuiltInGlyphInTheCellColours) {
  display_.At(5, 3) = pc::Cell{'A', 0x1E};
  const VgaFrame f = Render();
  ExpectGlyph(f, 5, 3, DefaultVgaFont().data() + 'A' * 16, kYellow, kBlue, false);
  // Its neighbours stay blank light grey on black.
  EXPECT_EQ(CellPixel(f, 4, 3, 4, 8), kBlack);
  EXPECT_EQ(CellPixel(f, 6, 3, 0, 0), kBlack);
}

TEST_F(RendererTest, ALoadedFontReplacesTheBuiltInOne) {
  std::array<std::uint8_t, 4096> font{};
  for (int line = 0; line < 16; ++line) {
    font['A' * 16 + line] = static_cast<std::uint8_t>(line % 2 ? 0xF0 : 0x0F);
    font[0xC4 * 16 + line] = static_cast<std::uint8_t>(line == 3 ? 0x81 : 0x00);
  }
  display_.LoadFont(font.data(), 16, 0, 256);
  display_.At(1, 1) = pc::Cell{'A', 0x07};
  display_.At(80, 25) = pc::Cell{0xC4, 0x70};
  const VgaFrame f = Render();
  ExpectGlyph(f, 1, 1, font.data() + 'A' * 16, kLightGrey, kBlack, false);
  ExpectGlyph(f, 80, 25, font.data() + 0xC4 * 16, kBlack, kLightGrey, true);
}

TEST_F(RendererTest, NinthColumnRepeatsTheEighthOnlyForLineCharacters) {
  std::array<std::uint8_t, 4096> font{};
  font.fill(0xFF);  // every pixel lit: the ninth column tells the codes apart
  display_.LoadFont(font.data(), 16, 0, 256);
  const std::uint8_t codes[] = {0x41, 0xBF, 0xC0, 0xC4, 0xDF, 0xE0};
  const bool repeats[] = {false, false, true, true, true, false};
  for (int i = 0; i < 6; ++i) display_.At(1 + i, 1) = pc::Cell{codes[i], 0x07};
  const VgaFrame f = Render();
  for (int i = 0; i < 6; ++i) {
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(CellPixel(f, 1 + i, 1, 8, y), repeats[i] ? kLightGrey : kBlack)
          << "code " << int{codes[i]} << " line " << y;
    }
  }
}

TEST_F(RendererTest, HorizontalLinesJoinAcrossCellsWithTheBuiltInFont) {
  display_.At(10, 10) = pc::Cell{0xC4, 0x07};  // ─
  display_.At(11, 10) = pc::Cell{0xCD, 0x07};  // ═
  display_.At(12, 10) = pc::Cell{'-', 0x07};
  const VgaFrame f = Render();
  const std::uint8_t* font = DefaultVgaFont().data();
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(CellPixel(f, 10, 10, x, y) == kLightGrey, (font[0xC4 * 16 + y] & 1) != 0)
          << x << "," << y;
      EXPECT_EQ(CellPixel(f, 11, 10, x, y) == kLightGrey, (font[0xCD * 16 + y] & 1) != 0)
          << x << "," << y;
    }
  }
  // The hyphen's ninth column stays dark.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(CellPixel(f, 12, 10, 8, y), kBlack);
}

TEST_F(RendererTest, ColoursFollowTheDac) {
  display_.At(1, 1) = pc::Cell{0xDB, 0x4E};  // full block: yellow on red
  VgaFrame before = Render();
  EXPECT_EQ(CellPixel(before, 1, 1, 0, 0), kYellow);
  EXPECT_EQ(CellPixel(before, 1, 1, 8, 0), kYellow);  // DBh is a line character
  display_.At(1, 1) = pc::Cell{' ', 0x4E};
  before = Render();
  EXPECT_EQ(CellPixel(before, 1, 1, 0, 0), PackRgb(170, 0, 0));

  // The soft palette's red and yellow.
  display_.SetDac(4, 44, 15, 15);
  display_.SetDac(14, 58, 48, 0);
  display_.At(2, 1) = pc::Cell{0xDB, 0x0E};
  const VgaFrame after = Render();
  EXPECT_EQ(CellPixel(after, 1, 1, 3, 3), PackRgb(178, 61, 61));
  EXPECT_EQ(CellPixel(after, 2, 1, 3, 3), PackRgb(235, 194, 0));
}

TEST_F(RendererTest, BitSevenIsABrightBackgroundNotBlink) {
  display_.At(1, 1) = pc::Cell{' ', 0xF1};
  display_.At(2, 1) = pc::Cell{' ', 0x9F};
  const VgaFrame f = Render();
  EXPECT_EQ(CellPixel(f, 1, 1, 4, 4), kWhite);
  EXPECT_EQ(CellPixel(f, 2, 1, 4, 4), PackRgb(85, 85, 255));
}

TEST(CursorScanLines, ScalesEightLineShapesToTheCell) {
  struct Case {
    std::uint8_t start, end;
    bool shown;
    int first, last;
  };
  const Case cases[] = {
      {6, 7, true, 13, 14},    // the underline of insert mode
      {0, 15, true, 0, 15},    // the block of overwrite mode
      {0, 7, true, 0, 14},     // an eight-line block
      {14, 15, true, 14, 15},  // sixteen-line values stand
      {13, 20, true, 13, 15},  // cut to the cell
      {7, 6, false, 0, 0},     // start after end: no cursor
      {16, 17, false, 0, 0},   // below the cell
  };
  for (const Case& c : cases) {
    const CursorLines lines = CursorScanLines(c.start, c.end);
    EXPECT_EQ(lines.shown, c.shown) << int{c.start} << "-" << int{c.end};
    if (c.shown && lines.shown) {
      EXPECT_EQ(lines.first, c.first) << int{c.start} << "-" << int{c.end};
      EXPECT_EQ(lines.last, c.last) << int{c.start} << "-" << int{c.end};
    }
  }
}

TEST_F(RendererTest, CursorBlinksInItsShapeAndHides) {
  display_.At(7, 4) = pc::Cell{' ', 0x1E};
  display_.SetCursorPos(7, 4);
  display_.SetCursorShape(6, 7);
  auto lit_lines = [](const VgaFrame& f) {
    int mask = 0;
    for (int y = 0; y < 16; ++y) {
      bool all = true;
      for (int x = 0; x < 8; ++x) all = all && CellPixel(f, 7, 4, x, y) == kYellow;
      if (all) mask |= 1 << y;
    }
    return mask;
  };
  EXPECT_EQ(lit_lines(Render(true)), (1 << 13) | (1 << 14));
  EXPECT_EQ(lit_lines(Render(false)), 0) << "dark half of the blink";
  display_.SetCursorShape(0, 15);
  EXPECT_EQ(lit_lines(Render(true)), 0xFFFF);
  display_.SetCursorVisible(false);
  EXPECT_EQ(lit_lines(Render(true)), 0);
  // Only its own cell.
  display_.SetCursorVisible(true);
  EXPECT_EQ(CellPixel(Render(true), 8, 4, 0, 14), kBlack);
}

TEST_F(RendererTest, GraphicsModeShowsPixelsThroughTheWholeDac) {
  display_.At(1, 1) = pc::Cell{0xDB, 0x0F};  // cells are not shown in mode 13h
  display_.SetMode(pc::VideoMode::kGraphics320x200);
  display_.Pixel(0, 0) = 5;
  display_.Pixel(319, 199) = 200;
  display_.Pixel(160, 100) = 3;
  display_.SetDac(200, 63, 0, 0);
  display_.SetDac(3, 63, 31, 31);
  const VgaFrame f = Render(true);
  // Each pixel is 2x2, the picture centred between 40-pixel borders.
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(f.At(40 + dx, dy), PackRgb(170, 0, 170));
      EXPECT_EQ(f.At(40 + 638 + dx, 398 + dy), PackRgb(255, 0, 0));
      EXPECT_EQ(f.At(40 + 320 + dx, 200 + dy), PackRgb(255, 125, 125));
    }
  }
  EXPECT_EQ(f.At(42, 0), kBlack);
  EXPECT_EQ(f.At(39, 0), kBlack);
  EXPECT_EQ(f.At(680, 399), kBlack);
  // A DAC change alone recolours the pixels.
  display_.SetDac(5, 0, 63, 0);
  EXPECT_EQ(Render().At(41, 1), PackRgb(0, 255, 0));
}

}  // namespace
}  // namespace grimwell::platform
