/*
 * Random draws from one shared generator that Randomize and SeedRandom reseed, unless a
 * replacement source is set.
 */
#include "base/random.h"

#include <chrono>
#include <random>

namespace grimwell {
namespace {

std::mt19937& Generator() {
  // Until a seeding call, every run starts from the same state.
  static std::mt19937 engine{5489u};
  return engine;
}

RandomSource* replacement_source = nullptr;  // nullptr: the generator

}  // namespace

void Randomize() {
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::random_device entropy;
  std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                     entropy()};
  Generator().seed(seed);
}

void SeedRandom(std::uint32_t seed) {
  Generator().seed(seed);
}

int Random(int m) {
  if (m <= 0) return 0;
  return replacement_source != nullptr ? replacement_source->Draw(m) : GeneratorDraw(m);
}

// The source is not owned and must outlive its use; nullptr restores the generator.
void SetRandomSource(RandomSource* source) {
  replacement_source = source;
}

// Needs m of at least 1, which Random ensures; 6 gives 0 to 5.
int GeneratorDraw(int m) {
  std::uniform_int_distribution<int> pick(0, m - 1);
  return pick(Generator());
}

}  // namespace grimwell
