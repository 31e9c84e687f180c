#include "terminal/colour_map.h"

#include <gtest/gtest.h>

namespace grimwell::platform {
namespace {

std::array<pc::Rgb6, 16> VgaPalette() {
  std::array<pc::Rgb6, 16> p;
  for (int i = 0; i < 16; ++i) p[i] = pc::Display::DefaultDac(i);
  return p;
}

TEST(ColourMapTest, TheModeIsChosenFromWhatTheTerminalSays) {
  struct Case {
    const char* colorterm;
    bool rgb;
    int colours;
    ColourMode mode;
  };
  const Case cases[] = {
      {"truecolor", false, 8, ColourMode::kTrueColour},
      {"24bit", false, 256, ColourMode::kTrueColour},
      {"", true, 256, ColourMode::kTrueColour},
      {"", false, 256, ColourMode::k256},
      {"yes", false, 256, ColourMode::k256},  // not a promise of 24-bit colour
      {"", false, 88, ColourMode::k16},
      {"", false, 16, ColourMode::k16},
      {"", false, 8, ColourMode::k8},
      {"", false, 2, ColourMode::kMonochrome},
      {"", false, 0, ColourMode::kMonochrome},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColourMode(c.colorterm, c.rgb, c.colours), c.mode)
        << c.colorterm << " " << c.rgb << " " << c.colours;
  }
}

TEST(ColourMapTest, SixBitValuesScaleToEightBits) {
  EXPECT_EQ(Scale6To8(0), 0);
  EXPECT_EQ(Scale6To8(21), 85);
  EXPECT_EQ(Scale6To8(42), 170);
  EXPECT_EQ(Scale6To8(63), 255);
  EXPECT_EQ(Scale6To8(200), 255);  // out of range is the top
}

TEST(ColourMapTest, NearestOf256NeverPicksTheUsersOwnSixteen) {
  EXPECT_EQ(Nearest256(255, 0, 0), 196);
  EXPECT_EQ(Nearest256(0, 0, 170), 19);
  EXPECT_EQ(Nearest256(255, 255, 255), 231);
  EXPECT_EQ(Nearest256(0, 0, 0), 16);
  EXPECT_EQ(Nearest256(128, 128, 128), 244);  // the grey ramp beats the cube
  EXPECT_EQ(Nearest256(73, 113, 162), 61);    // the softer palette's blue: 95, 95, 175
  for (int v = 0; v < 256; v += 5) {
    const int i = Nearest256(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), 40);
    EXPECT_GE(i, 16);
    EXPECT_LE(i, 255);
  }
}

TEST(ColourMapTest, PcColoursKeepTheirMeaningInAnsi) {
  // PC order is black, blue, green, cyan, red, magenta, brown, grey; ANSI
  // swaps blue and red, and cyan and brown (yellow).
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(AnsiColour(i), expected[i]) << i;
}

TEST(ColourMapTest, AttributesBecomePensInEveryMode) {
  const auto vga = VgaPalette();
  // Yellow on blue.
  EXPECT_EQ(ColourMap(ColourMode::kTrueColour, vga).ForAttr(0x1E), (Pen{0xFFFF55, 0x0000AA}));
  EXPECT_EQ(ColourMap(ColourMode::k256, vga).ForAttr(0x1E), (Pen{227, 19}));
  EXPECT_EQ(ColourMap(ColourMode::k16, vga).ForAttr(0x1E), (Pen{11, 4}));
  EXPECT_EQ(ColourMap(ColourMode::k8, vga).ForAttr(0x1E), (Pen{3, 4, true}));
  // Bit 7 is a bright background, not blink.
  EXPECT_EQ(ColourMap(ColourMode::k16, vga).ForAttr(0x9F).bg, 12);
  EXPECT_EQ(ColourMap(ColourMode::kTrueColour, vga).ForAttr(0xF0).bg, 0xFFFFFF);
}

TEST(ColourMapTest, TrueColourShowsThePaletteAsSet) {
  auto palette = VgaPalette();
  palette[1] = pc::Rgb6{18, 28, 40};
  const ColourMap map(ColourMode::kTrueColour, palette);
  EXPECT_EQ(map.ForAttr(0x17).bg, (73 << 16) | (113 << 8) | 162);
  EXPECT_EQ(map.ForAttr(0x71).fg, (73 << 16) | (113 << 8) | 162);
  // The 16 ANSI colours stay colour for colour whatever the palette says.
  EXPECT_EQ(ColourMap(ColourMode::k16, palette).ForAttr(0x17).bg, 4);
}

TEST(ColourMapTest, MonochromeUsesReverseForDarkOnLight) {
  const ColourMap map(ColourMode::kMonochrome, VgaPalette());
  EXPECT_EQ(map.ForAttr(0x07), Pen{});
  EXPECT_EQ(map.ForAttr(0x70), (Pen{-1, -1, false, true}));
  EXPECT_EQ(map.ForAttr(0x0F), (Pen{-1, -1, true, false}));
  EXPECT_EQ(map.ForAttr(0x1E), (Pen{-1, -1, true, false}));  // yellow on blue: light on dark
  EXPECT_TRUE(map.ForAttr(0x71).reverse);                    // a bar
}

}  // namespace
}  // namespace grimwell::platform
