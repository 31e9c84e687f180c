#include "lists/node_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace grimwell {
namespace {

struct Live {
  std::uint8_t* bytes;
  std::size_t size;
  std::uint8_t mark;
};

bool Intact(const Live& n) {
  for (std::size_t i = 0; i < n.size; ++i)
    if (n.bytes[i] != n.mark) return false;
  return true;
}

// Nodes of every size, taken and given back in a random order, never share
// a byte while they are in use, and keep the alignment of a ListNode; the
// sizes cross the largest pooled size and the growth of the blocks.
TEST(NodePoolTest, LiveNodesNeverOverlapWhateverTheOrderOfTakeAndGive) {
  NodePool pool;
  std::mt19937 rng(20261222);
  std::vector<Live> live;
  for (int round = 0; round < 3; ++round) {
    for (int step = 0; step < 4000; ++step) {
      if (!live.empty() && rng() % 3 == 0) {
        const std::size_t i = rng() % live.size();
        ASSERT_TRUE(Intact(live[i])) << "node of " << live[i].size << " bytes was overwritten";
        pool.Give(live[i].bytes, live[i].size);
        live[i] = live.back();
        live.pop_back();
        continue;
      }
      const std::size_t size = 1 + rng() % (NodePool::kMaxPooled + 100);
      auto* bytes = static_cast<std::uint8_t*>(pool.Take(size));
      ASSERT_NE(bytes, nullptr);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(void*), 0u);
      const auto mark = static_cast<std::uint8_t>(rng());
      std::memset(bytes, mark, size);
      live.push_back({bytes, size, mark});
    }
    for (const Live& n : live) ASSERT_TRUE(Intact(n));
    for (const Live& n : live) pool.Give(n.bytes, n.size);
    live.clear();
    pool.Release();  // and the pool starts again from nothing
  }
}

// Pieces reserved and taken fresh lie one after another, also in a mapped
// block; a rewound pool cuts the same memory again in the same order, and
// never from a chain of pieces given back. Where pieces are not pooled the
// reserve says so.
TEST(NodePoolTest, ReservedPiecesLieInTheOrderTakenAndARewindCutsThemAgain) {
  constexpr std::size_t kPieces = 100000;  // 3.2 MB: a mapped block
  constexpr std::size_t kSize = 32;
  NodePool pool;
  if (!pool.Reserve(kPieces, kSize)) GTEST_SKIP() << "pieces are not pooled in this build";
  std::vector<std::uint8_t*> first;
  for (std::size_t i = 0; i < kPieces; ++i) {
    auto* piece = static_cast<std::uint8_t*>(pool.TakeFresh(kSize));
    ASSERT_NE(piece, nullptr);
    std::memset(piece, 0xA5, kSize);
    if (!first.empty()) {
      ASSERT_EQ(piece, first.back() + kSize) << "piece " << i;
    }
    first.push_back(piece);
  }
  // Given back out of order, then rewound: taken again in address order.
  for (std::size_t i = 0; i < kPieces; i += 2) pool.Give(first[i], kSize);
  pool.Rewind();
  ASSERT_TRUE(pool.Reserve(kPieces, kSize));
  for (std::size_t i = 0; i < kPieces; ++i) {
    ASSERT_EQ(pool.Take(kSize), first[i]) << "piece " << i;
  }
  pool.Release();
}

}  // namespace
}  // namespace grimwell
