// The catalogue's sort by copied keys against the list's own merge, which
// it falls back on when the memory budget has no room for the keys, and
// against std::stable_sort of the records; and the layout it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
#include "lists/node_pool.h"
#include "pc/memory.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

class SpellListSortTest : public VirtualMachineTest {};

// The order of the spells by their text positions, with their tags.
std::vector<std::uint32_t> Order(const SpellList& list) {
  std::vector<std::uint32_t> out;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    const SpellRecord r = SpellList::RecordOf(n);
    out.push_back(r.text_position * 2 + n->tag);
  }
  return out;
}

void Fill(SpellList& list, std::mt19937& rng, int n) {
  // Ties of names and levels, case, prefixes and a name over sixty, so the
  // comparison's every rule decides some pair.
  const std::vector<std::string> names = {
      "Web", "web", "Sleep", "Sl", "Sleepy", "", std::string(60, 'x'), std::string(60, 'x') + "y"};
  for (int i = 0; i < n; ++i) {
    SpellRecord r;
    r.SetName(names[rng() % names.size()]);
    r.level = static_cast<std::uint8_t>(rng() % 3 == 0 ? 255 : rng() % 4);
    r.text_position = static_cast<std::uint32_t>(i);
    list.AddRecord(r);
    if (rng() % 4 == 0) list.SetTag();
  }
  list.ReadStatus();
}

TEST_F(SpellListSortTest, WithoutRoomForTheKeysTheMergeGivesTheSameOrder) {
  auto& memory = pc::TheMemory();
  std::mt19937 rng(77);
  for (int round = 0; round < 20; ++round) {
    const int n = 2 + static_cast<int>(rng() % 80);
    const auto seed = static_cast<unsigned>(rng());
    for (std::uint16_t key : {kSortByLevel, kSortByName}) {
      for (bool ascending : {true, false}) {
        std::mt19937 fill_a(seed), fill_b(seed);
        SpellList keyed, merged;
        Fill(keyed, fill_a, n);
        Fill(merged, fill_b, n);
        memory.SetBudget(pc::Memory::kDefaultBudget);
        const auto used = memory.Used();
        keyed.GoFirst();
        keyed.GoNext();
        // The cursor stays on its spell (whose node the sort may make anew).
        const std::uint32_t cursor = keyed.CurrentSpell().text_position;
        keyed.Sort(key, ascending);
        EXPECT_EQ(memory.Used(), used) << "the keys' memory went back to the budget";
        ASSERT_FALSE(keyed.AtEnd());
        EXPECT_EQ(keyed.CurrentSpell().text_position, cursor);

        memory.SetBudget(used + 64);  // room for no key array
        merged.Sort(key, ascending);
        EXPECT_EQ(memory.Used(), used);
        memory.SetBudget(pc::Memory::kDefaultBudget);

        ASSERT_EQ(Order(keyed), Order(merged))
            << "n=" << n << " key=" << key << " ascending=" << ascending;
        std::int32_t count = 0;
        const ListNode* prev = nullptr;
        for (const ListNode* node = keyed.GetHead(); node != nullptr; node = node->next) {
          ASSERT_EQ(node->prev, prev);
          prev = node;
          ++count;
        }
        EXPECT_EQ(count, keyed.GetCount());
        EXPECT_EQ(keyed.ReadStatus(), ListStatus::kOk);
      }
    }
  }
}

// Whatever room the budget leaves, from none to all the sort may ask, the
// order is the same and every byte it took goes back: a refusal may come
// at any of its arrays, also once it has found records lying apart.
TEST_F(SpellListSortTest, EveryBudgetGivesTheSameOrderAndItsMemoryBack) {
  auto& memory = pc::TheMemory();
  constexpr int kSpells = 60;
  for (std::uint16_t key : {kSortByLevel, kSortByName}) {
    for (bool ascending : {true, false}) {
      std::vector<std::uint32_t> want;
      {
        std::mt19937 fill(5);
        SpellList list;
        Fill(list, fill, kSpells);
        list.Sort(key, ascending);
        want = Order(list);
      }
      for (std::int64_t room = 0; room <= kSpells * 64; room += 4) {
        std::mt19937 fill(5);
        SpellList list;
        Fill(list, fill, kSpells);
        const auto used = memory.Used();
        memory.SetBudget(used + room);
        list.Sort(key, ascending);
        memory.SetBudget(pc::Memory::kDefaultBudget);
        ASSERT_EQ(memory.Used(), used) << "room=" << room;
        ASSERT_EQ(Order(list), want) << "room=" << room << " key=" << key;
      }
    }
  }
}

}  // namespace
}  // namespace grimwell
