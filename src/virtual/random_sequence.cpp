/*
 * Puts a scripted source in place of the random generator. One static source holds the values and
 * the read position, so setting a new sequence discards the rest of the old one.
 */
#include "virtual/random_sequence.h"

#include <cstddef>
#include <utility>

#include "base/random.h"

namespace grimwell {
namespace {

class SequenceSource final : public RandomSource {
 public:
  void Set(std::vector<int> values) {
    values_ = std::move(values);
    next_ = 0;
  }
  int Draw(int m) override {
    if (next_ >= values_.size()) return GeneratorDraw(m);
    // A remainder takes the sign of the dividend: -1 % 6 is -1, which becomes 5.
    const int v = values_[next_++] % m;
    return v < 0 ? v + m : v;
  }

 private:
  std::vector<int> values_;
  std::size_t next_ = 0;
};

SequenceSource& Sequence() {
  static SequenceSource source;
  return source;
}

}  // namespace

void SetRandomSequenceForTest(std::vector<int> values) {
  Sequence().Set(std::move(values));
  SetRandomSource(&Sequence());
}

void ClearRandomSequenceForTest() {
  Sequence().Set({});
  SetRandomSource(nullptr);
}

}  // namespace grimwell
