/*
 * Lays the tones end to end in one sample buffer. Each sample is worked out from its index within
 * its tone, so rounding does not build up.
 */
#include "vga/tone_synth.h"

namespace grimwell::platform {

std::vector<std::int16_t> SquareWaves(const pc::Tone* tones, std::size_t count, int sample_rate,
                                      std::int16_t amplitude) {
  std::vector<std::int16_t> out;
  if (sample_rate <= 0) return out;
  for (std::size_t t = 0; t < count; ++t) {
    const pc::Tone& tone = tones[t];
    if (tone.ms <= 0) continue;
    const std::int64_t samples = std::int64_t{tone.ms} * sample_rate / 1000;
    // A cycle needs at least two samples, one per half: at 8000 Hz a tone of 4000 sounds and one
    // of 4001 is silent.
    const bool audible = tone.hz > 0 && 2 * std::int64_t{tone.hz} <= sample_rate;
    for (std::int64_t i = 0; i < samples; ++i) {
      if (!audible) {
        out.push_back(0);
        continue;
      }
      // Which half period sample i falls in: i * 2hz / rate, even = high.
      const std::int64_t half = i * 2 * tone.hz / sample_rate;
      out.push_back(half % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude));
    }
  }
  return out;
}

}  // namespace grimwell::platform
