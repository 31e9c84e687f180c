// Speaker tones as square waves.
#include "vga/tone_synth.h"

#include <gtest/gtest.h>

#include <vector>

namespace grimwell::platform {
namespace {

// Sign changes within [from, to).
int Flips(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int flips = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((s[i] > 0) != (s[i - 1] > 0)) ++flips;
  return flips;
}

TEST(SquareWaves, TheBeepIsThreeTonesOfTheirLengthAndPitch) {
  const pc::Tone beep[] = {{1000, 25}, {2500, 15}, {1000, 25}};
  const auto s = SquareWaves(beep, 3, 48000, 1000);
  ASSERT_EQ(s.size(), 1200u + 720u + 1200u);
  for (std::int16_t v : s) ASSERT_TRUE(v == 1000 || v == -1000);
  // 25 ms at 1000 Hz: 25 periods, 50 halves, 49 flips inside the tone.
  EXPECT_EQ(Flips(s, 0, 1200), 49);
  EXPECT_EQ(Flips(s, 1200, 1920), 2 * 2500 * 15 / 1000 - 1);
  EXPECT_EQ(Flips(s, 1920, 3120), 49);
  EXPECT_GT(s[0], 0);
  EXPECT_GT(s[1200], 0) << "each tone starts on its high half";
}

TEST(SquareWaves, ErrorBeepAndSilence) {
  const pc::Tone tones[] = {{300, 30}, {0, 10}, {30000, 5}, {440, 0}};
  const auto s = SquareWaves(tones, 4, 44100, 500);
  ASSERT_EQ(s.size(), 1323u + 441u + 220u);
  EXPECT_EQ(Flips(s, 0, 1323), 17);  // 9 periods of 300 Hz in 30 ms
  for (std::size_t i = 1323; i < s.size(); ++i) {
    ASSERT_EQ(s[i], 0) << "silence, and a pitch above what the rate carries, at " << i;
  }
  EXPECT_TRUE(SquareWaves(tones, 4, 0, 500).empty());
}

}  // namespace
}  // namespace grimwell::platform
