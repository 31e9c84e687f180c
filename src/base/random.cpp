#include "base/random.h"

#include <chrono>
#include <cstddef>
#include <random>
#include <utility>

namespace grimwell {
namespace {

struct RandomSource {
  std::mt19937 engine{5489u};
  std::vector<int> sequence;
  std::size_t next = 0;
};

RandomSource& Source() {
  static RandomSource source;
  return source;
}

}  // namespace

void Randomize() {
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::random_device entropy;
  std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                     entropy()};
  Source().engine.seed(seed);
}

int Random(int m) {
  if (m <= 0) return 0;
  RandomSource& source = Source();
  if (source.next < source.sequence.size()) {
    const int v = source.sequence[source.next++] % m;
    return v < 0 ? v + m : v;
  }
  std::uniform_int_distribution<int> pick(0, m - 1);
  return pick(source.engine);
}

void SeedRandom(std::uint32_t seed) {
  Source().engine.seed(seed);
}

void SetRandomSequenceForTest(std::vector<int> values) {
  Source().sequence = std::move(values);
  Source().next = 0;
}

void ClearRandomSequenceForTest() {
  Source().sequence.clear();
  Source().next = 0;
}

}  // namespace grimwell
