/*
 * Turns PC text attributes into terminal pens. The ColourMap constructor first converts the 16
 * palette entries to the form the mode takes, then builds a pen for each attribute byte from them.
 * Nearest256 serves the 256-colour mode, scoring cube and grey candidates with Distance.
 */
#include "terminal/colour_map.h"

#include <cstdlib>

namespace grimwell::platform {
namespace {

// The levels of the xterm colour cube.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int NearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    // On a tie the lower level stays: 115 is 20 away from both 95 and 135 and gives 95.
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

int Distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  // Weighted the way the eye weighs the three primaries.
  const int dr = r1 - r2;
  const int dg = g1 - g2;
  const int db = b1 - b2;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

int Luma(const pc::Rgb6& c) {
  return 299 * c.r + 587 * c.g + 114 * c.b;
}

}  // namespace

ColourMode ChooseColourMode(std::string_view colorterm, bool rgb_flag, int colours) {
  if (colorterm == "truecolor" || colorterm == "24bit" || rgb_flag) return ColourMode::kTrueColour;
  if (colours >= 256) return ColourMode::k256;
  if (colours >= 16) return ColourMode::k16;
  if (colours >= 8) return ColourMode::k8;
  return ColourMode::kMonochrome;
}

std::uint8_t Scale6To8(std::uint8_t v) {
  if (v > 63) v = 63;
  // Adding 31 rounds to the nearest: 32 gives 8191 / 63 = 130, where plain division would give
  // 129.
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

int Nearest256(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const int ri = NearestCubeLevel(r);
  const int gi = NearestCubeLevel(g);
  const int bi = NearestCubeLevel(b);
  int best = 16 + 36 * ri + 6 * gi + bi;
  int best_d = Distance(r, g, b, kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]);
  for (int i = 0; i < 24; ++i) {  // the grey ramp: 8, 18, ..., 238
    const int v = 8 + 10 * i;
    const int d = Distance(r, g, b, v, v, v);
    // A grey must be strictly nearer to win: 8,8,8 scores 576 against cube black but 0 against
    // entry 232.
    if (d < best_d) {
      best_d = d;
      best = 232 + i;
    }
  }
  return best;
}

int AnsiColour(int pc_colour) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Swaps the blue and red bits and keeps the brightness bit: 9 becomes 4 + 8 = 12.
  return kAnsi[pc_colour & 7] + (pc_colour & 8);
}

ColourMap::ColourMap(ColourMode mode, const std::array<pc::Rgb6, 16>& palette) : mode_(mode) {
  std::array<int, 16> colour{};
  for (int i = 0; i < 16; ++i) {
    const pc::Rgb6& c = palette[i];
    switch (mode) {
      case ColourMode::kTrueColour:
        colour[i] = (Scale6To8(c.r) << 16) | (Scale6To8(c.g) << 8) | Scale6To8(c.b);
        break;
      case ColourMode::k256:
        colour[i] = Nearest256(Scale6To8(c.r), Scale6To8(c.g), Scale6To8(c.b));
        break;
      default:
        colour[i] = AnsiColour(i);
        break;
    }
  }
  for (int a = 0; a < 256; ++a) {
    const int fg = a & 0x0F;
    const int bg = (a >> 4) & 0x0F;
    Pen& p = pens_[a];
    switch (mode) {
      case ColourMode::kTrueColour:
      case ColourMode::k256:
      case ColourMode::k16:
        p.fg = colour[fg];
        p.bg = colour[bg];
        break;
      case ColourMode::k8:
        // Masking drops the brightness bit, which bold then carries for the foreground only:
        // attribute 1Eh gives fg 3 in bold on bg 4.
        p.fg = colour[fg] & 7;
        p.bg = colour[bg] & 7;
        p.bold = fg >= 8;
        break;
      case ColourMode::kMonochrome:
        // Light on dark stays as the terminal draws; dark on light (bars,
        // selected items) becomes reverse video.
        p.reverse = Luma(palette[bg]) > Luma(palette[fg]);
        p.bold = !p.reverse && fg >= 8;
        break;
    }
  }
}

}  // namespace grimwell::platform
