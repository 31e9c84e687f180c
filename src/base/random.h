// The one random source of the run. Start-up seeds it from the clock; every
// draw advances it. Tests may seed it or make it deal a fixed sequence.
#pragma once

#include <cstdint>
#include <vector>

namespace grimwell {

// Seeds the generator from the system clock (and the host's entropy source).
void Randomize();

// A uniform integer from 0 to m - 1; 0 when m is 0 or less.
int Random(int m);

// Test hooks. SeedRandom fixes the seed. SetRandomSequenceForTest makes the
// next draws return the given values in order (each taken modulo m, so it
// stays in 0..m - 1); once they are used up the generator deals again.
// ClearRandomSequenceForTest drops whatever is left of the sequence.
void SeedRandom(std::uint32_t seed);
void SetRandomSequenceForTest(std::vector<int> values);
void ClearRandomSequenceForTest();

}  // namespace grimwell
