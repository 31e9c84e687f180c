// The one random source of the run. Start-up seeds the generator from the
// clock; every draw advances it. Another source may be put in its place (a
// test's fixed sequence); the generator keeps its state meanwhile.
#pragma once

#include <cstdint>

namespace grimwell {

// Seeds the generator from the system clock (and the host's entropy source).
void Randomize();
// Seeds the generator with a fixed seed, so that its draws repeat.
void SeedRandom(std::uint32_t seed);

// Returns a uniform integer from 0 to m - 1; 0 when m is 0 or less.
int Random(int m);

// Where Random's draws come from when it is not the generator. Draw is
// given m of 1 or more and returns a value from 0 to m - 1.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int Draw(int m) = 0;
};
// Random draws from source (not owned) from now on; nullptr puts the
// generator back.
void SetRandomSource(RandomSource* source);
// Draws from the generator itself, whatever source is set (m of 1 or more).
int GeneratorDraw(int m);

}  // namespace grimwell
