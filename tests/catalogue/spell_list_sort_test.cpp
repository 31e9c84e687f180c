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
        // The cursor stays on its spell (whose node the sort may make anew).
        const std::uint32_t cursor = keyed.CurrentSpell().text_position;
        keyed.Sort(key, ascending);
        EXPECT_EQ(memory.Used(), used) << "the keys' memory went back to the budget";
        ASSERT_FALSE(keyed.AtEnd());
        EXPECT_EQ(keyed.CurrentSpell().text_position, cursor);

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

// A record in file form: name bytes as given (its length byte may exceed
// 60), level, and a text position that tells the spells apart.
std::string RecordBytes(const std::string& name, std::uint8_t level, std::uint32_t id) {
  std::string r(kSpellRecordSize, '\0');
  r[kRecordNameLengthAt] = static_cast<char>(name.size() > 255 ? 255 : name.size());
  for (std::size_t i = 0; i < name.size() && i < kSpellNameMax; ++i) r[1 + i] = name[i];
  r[kRecordLevelAt] = static_cast<char>(level);
  for (int b = 0; b < 4; ++b) r[kRecordTextPositionAt + b] = static_cast<char>(id >> (8 * b));
  return r;
}

// The comparison of the catalogue, written from its rule: levels as
// unsigned bytes; names (at most 60 characters) byte by byte as unsigned
// values, a prefix before the longer name.
int ReferenceKeyOrder(const std::string& a, const std::string& b, std::uint16_t key) {
  const auto name = [](const std::string& r) {
    return r.substr(1, std::min<std::size_t>(static_cast<std::uint8_t>(r[0]), kSpellNameMax));
  };
  const int level =
      static_cast<std::uint8_t>(a[kRecordLevelAt]) - static_cast<std::uint8_t>(b[kRecordLevelAt]);
  const int names = name(a).compare(name(b));
  if (key == kSortByLevel) return level != 0 ? level : names;
  return names != 0 ? names : level;
}

// Random catalogues whose names share long beginnings (across the bytes a
// sort entry holds), hold 0 and 255 bytes, repeat, or run past 60: sorted
// by keys they come out as std::stable_sort puts their records, every
// spell with its own tag and bytes as read, and with their nodes and
// records one after another in memory in list order, as after the load.
TEST_F(SpellListSortTest, TheOrderIsStableSortsOfTheRecordsAndLiesForwardInMemory) {
  const std::vector<std::string> stems = {"Greater Ward",
                                          "Greater Warden",
                                          "Greater Ward of Fire",
                                          "Greater Ward\xFF",
                                          std::string("Greater Ward\0", 13),
                                          "Greater",
                                          "G",
                                          "Lesser Ward of Fire",
                                          std::string(60, 'x'),
                                          std::string(70, 'x'),
                                          ""};
  std::mt19937 rng(2301);
  testing::TempDir dir;
  // Where every node is an allocation of its own (AddressSanitizer's
  // builds), the nodes lie where the allocator puts them.
  const bool pooled = NodePool().Reserve(1, sizeof(ListNode));
  for (int round = 0; round < 60; ++round) {
    const int n = 1 + static_cast<int>(rng() % (round % 6 == 0 ? 3000 : 60));
    std::vector<std::string> records;
    std::string bytes;
    for (int i = 0; i < n; ++i) {
      std::string name = stems[rng() % stems.size()];
      if (rng() % 3 == 0) name += static_cast<char>('a' + rng() % 3);
      records.push_back(RecordBytes(name,
                                    static_cast<std::uint8_t>(rng() % 3 == 0 ? 255 : rng() % 3),
                                    static_cast<std::uint32_t>(i)));
      bytes += records.back();
    }
    dir.Write("S.IDX", bytes);
    const std::uint16_t key = rng() % 2 == 0 ? kSortByLevel : kSortByName;
    const bool ascending = rng() % 2 == 0;
    SCOPED_TRACE("round " + std::to_string(round) + " n=" + std::to_string(n) +
                 " key=" + std::to_string(key) + " ascending=" + std::to_string(ascending));
    std::vector<std::string> want = records;
    std::stable_sort(want.begin(), want.end(), [&](const std::string& a, const std::string& b) {
      const int c = ReferenceKeyOrder(a, b, key);
      return ascending ? c < 0 : c > 0;
    });
    SpellList list;
    ASSERT_TRUE(LoadIndexFile(ShortString(dir.File("S.IDX")), list));
    // Tags on some spells, which go with them.
    std::map<std::uint32_t, std::uint8_t> tags;
    for (list.GoFirst(); !list.AtEnd(); list.GoNext()) {
      if (rng() % 3 == 0) list.SetTag();
      tags[list.CurrentSpell().text_position] = list.IsTagged() ? 1 : 0;
    }
    auto& memory = platform::TheMemory();
    const auto used = memory.Used();
    // Some rounds with room for the sort's entries (24 bytes a spell) but
    // not for the copies of a run's whole keys, which are then compared in
    // their records.
    if (round % 3 == 1) memory.SetBudget(used + 24 * n + static_cast<std::int64_t>(rng() % 200));
    list.Sort(key, ascending);
    memory.SetBudget(platform::Memory::kDefaultBudget);
    EXPECT_EQ(memory.Used(), used);
    std::vector<std::string> got;
    const ListNode* previous = nullptr;
    for (list.GoFirst(); !list.AtEnd(); list.GoNext()) {
      std::uint8_t copy[1 + kSpellRecordSize];
      list.CopyCurrent(copy);
      got.emplace_back(reinterpret_cast<const char*>(copy + 1), kSpellRecordSize);
      ASSERT_EQ(copy[0], tags[list.CurrentSpell().text_position]);
      ASSERT_EQ(list.CurrentText()[0], std::min<int>(copy[1], kSpellNameMax));
      ASSERT_EQ(SpellList::LevelOf(list.GetCursor()), copy[1 + kRecordLevelAt]);
      const ListNode* node = list.GetCursor();
      if (previous != nullptr && pooled) {
        ASSERT_GT(node, previous) << "a node before the one it follows";
        ASSERT_EQ(node->element, previous->element + kSpellRecordSize)
            << "a record that does not follow the one before";
      }
      previous = node;
    }
    ASSERT_EQ(got, want);
    // Saved, the sorted catalogue's records are the bytes read.
    ASSERT_TRUE(SaveIndexFile(ShortString(dir.File("OUT.IDX")), list));
    std::string saved;
    for (const std::string& r : want) saved += r;
    ASSERT_EQ(dir.Read("OUT.IDX"), saved);
  }
}

}  // namespace
}  // namespace grimwell
