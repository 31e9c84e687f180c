// The catalogue's sort by copied keys against the list's own merge, which
// it falls back on when the memory budget has no room for the keys.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalogue/spell_list.h"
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
    out.push_back(r.text_position * 2 + n->element[0]);
  }
  return out;
}

std::vector<const ListNode*> NodesOf(const SpellList& list) {
  std::vector<const ListNode*> out;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->next) out.push_back(n);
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
  auto& memory = platform::TheMemory();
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
        memory.SetBudget(platform::Memory::kDefaultBudget);
        const auto used = memory.Used();
        keyed.GoFirst();
        keyed.GoNext();
        const ListNode* cursor = keyed.GetCursor();
        keyed.Sort(key, ascending);
        EXPECT_EQ(memory.Used(), used) << "the keys' memory went back to the budget";
        EXPECT_EQ(keyed.GetCursor(), cursor);

        memory.SetBudget(used + 64);  // room for no key array
        merged.Sort(key, ascending);
        EXPECT_EQ(memory.Used(), used);
        memory.SetBudget(platform::Memory::kDefaultBudget);

        ASSERT_EQ(Order(keyed), Order(merged))
            << "n=" << n << " key=" << key << " ascending=" << ascending;
        // The sort by keys keeps its array of the nodes in their new
        // order; the merge has none to keep.
        ASSERT_NE(keyed.NodesInOrder(), nullptr);
        EXPECT_EQ(NodesOf(keyed),
                  std::vector<const ListNode*>(keyed.NodesInOrder(), keyed.NodesInOrder() + n));
        EXPECT_EQ(merged.NodesInOrder(), nullptr);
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

// The array of nodes a sort keeps is given only while it is the list's
// order: every change of the nodes or their links drops it, a tag or a
// cursor move does not, and the next sort by keys makes it afresh.
TEST_F(SpellListSortTest, TheNodesInSortedOrderLastUntilTheListChanges) {
  struct Case {
    const char* change;
    void (*apply)(SpellList& list);
    bool kept;
  };
  const std::vector<Case> cases = {
      {"tags and cursor moves",
       [](SpellList& l) {
         l.GoFirst();
         l.ToggleTag();
         l.GoNext();
         l.SetTag();
         l.ClearTag();
         l.ReadStatus();
       },
       true},
      {"add after the cursor", [](SpellList& l) { l.AddRecord(SpellRecord()); }, false},
      {"add at the end",
       [](SpellList& l) {
         l.GoFirst();
         while (!l.AtEnd()) l.GoNext();
         l.AddRecord(SpellRecord());
       },
       false},
      {"delete the first",
       [](SpellList& l) {
         l.GoFirst();
         l.DeleteCurrent();
       },
       false},
      {"delete to the end",
       [](SpellList& l) {
         l.GoFirst();
         l.GoNext();
         l.DeleteToEnd();
       },
       false},
      {"delete the tagged",
       [](SpellList& l) {
         l.GoFirst();
         l.SetTag();
         l.DeleteWhereTag(1);
       },
       false},
      {"merge sort without room",
       [](SpellList& l) {
         auto& memory = platform::TheMemory();
         memory.SetBudget(memory.Used());
         l.Sort(kSortByLevel, false);
         memory.SetBudget(platform::Memory::kDefaultBudget);
       },
       false},
      {"a sort on a key it has no array for", [](SpellList& l) { l.Sort(3, true); }, false},
      {"another sort by keys", [](SpellList& l) { l.Sort(kSortByLevel, false); }, true},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    SpellList list;
    EXPECT_EQ(list.NodesInOrder(), nullptr);
    Fill(list, rng, 40);
    EXPECT_EQ(list.NodesInOrder(), nullptr) << "loaded, never sorted";
    list.Sort(kSortByName, true);
    ASSERT_NE(list.NodesInOrder(), nullptr);
    c.apply(list);
    ASSERT_EQ(list.NodesInOrder() != nullptr, c.kept);
    if (c.kept) {
      const std::vector<const ListNode*> walk = NodesOf(list);
      EXPECT_EQ(walk, std::vector<const ListNode*>(list.NodesInOrder(),
                                                   list.NodesInOrder() + walk.size()));
    }
  }
}

}  // namespace
}  // namespace grimwell
