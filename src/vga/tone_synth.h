// Speaker tones as square waves, as a pure function: what the window's audio
// device plays for Sound().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/backend.h"

namespace grimwell::platform {

// Returns mono 16-bit samples for the tones in turn: each tone lasts ms
// milliseconds (rounded down to whole samples); a square wave of hz that
// starts on its high half, or silence for 0 Hz (and for frequencies the rate
// cannot carry).
std::vector<std::int16_t> SquareWaves(const pc::Tone* tones, std::size_t count, int sample_rate,
                                      std::int16_t amplitude);

}  // namespace grimwell::platform
