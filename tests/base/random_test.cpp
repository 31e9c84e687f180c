/*
 * Checks random draws for range, spread and repeatability, and the fixed sequence that tests can
 * put in front of the generator. Seed and sequence outlive a single call, so each test seeds
 * before it draws and the fixture clears the sequence afterwards.
 */
#include "base/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "virtual/random_sequence.h"

namespace grimwell {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so leftover values cannot feed the next test.
  void TearDown() override { ClearRandomSequenceForTest(); }
};

std::vector<int> Draw(int count, int m) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(Random(m));
  return out;
}

TEST_F(RandomTest, DrawsAreUniformOverTheRange) {
  SeedRandom(12345);
  constexpr int kBuckets = 10;
  constexpr int kDraws = 100000;
  std::vector<int> counts(kBuckets, 0);
  for (int i = 0; i < kDraws; ++i) {
    const int v = Random(kBuckets);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, kBuckets);
    ++counts[v];
  }
  // Chi-square with 9 degrees of freedom: 27.9 is the 0.1% point.
  double chi = 0;
  // Each bucket should get 10000 draws; one with 10100 adds 100 * 100 / 10000 = 1 to the sum.
  const double expected = double{kDraws} / kBuckets;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  EXPECT_LT(chi, 27.9);
}

TEST_F(RandomTest, EdgesOfTheRange) {
  SeedRandom(1);
  for (int v : Draw(50, 1)) EXPECT_EQ(v, 0);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  bool saw_top = false;
  for (int v : Draw(200, 3)) saw_top = saw_top || v == 2;
  EXPECT_TRUE(saw_top);
}

TEST_F(RandomTest, SeedRepeatsAndTheClockSeedDiffers) {
  SeedRandom(99);
  const auto first = Draw(20, 1000000);
  SeedRandom(99);
  EXPECT_EQ(Draw(20, 1000000), first);
  Randomize();
  const auto a = Draw(20, 1000000);
  Randomize();
  EXPECT_NE(Draw(20, 1000000), a);
}

TEST_F(RandomTest, FixedSequenceThenTheGeneratorAgain) {
  SeedRandom(7);
  const auto from_generator = Draw(3, 100);
  SeedRandom(7);
  // Values wrap into the range asked for: with 10, 13 gives 3 and -1 gives 9.
  SetRandomSequenceForTest({4, 0, 13, -1});
  EXPECT_EQ(Random(10), 4);
  EXPECT_EQ(Random(10), 0);
  EXPECT_EQ(Random(10), 3);  // kept in range
  EXPECT_EQ(Random(10), 9);
  EXPECT_EQ(Draw(3, 100), from_generator);  // the sequence did not advance the generator

  // Only one value is drawn before the clearing, which must drop the other two.
  SetRandomSequenceForTest({1, 1, 1});
  EXPECT_EQ(Random(5), 1);
  ClearRandomSequenceForTest();
  SeedRandom(7);
  EXPECT_EQ(Draw(3, 100), from_generator);
}

}  // namespace
}  // namespace grimwell
