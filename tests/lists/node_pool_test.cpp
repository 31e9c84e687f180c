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

}  // namespace
}  // namespace grimwell
