/*
 * Puts the spell list through adding, reading back, comparing, searching, sorting and running out
 * of memory. Records go in through AddRecord or as raw bytes through Add, and come back through
 * the cursor or along the node links. Hand-written cases settle the order of a pair, and a random
 * test then holds Sort to a stable insertion sort with its own comparison. The order ignores
 * text_position, so tests use it to number records that share a name and level.
 */
#include "catalogue/spell_list.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pc/memory.h"
#include "support/sanitizers.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

SpellRecord Spell(std::string_view name, std::uint8_t level, std::uint32_t position = 0) {
  SpellRecord r;
  r.SetName(name);
  r.level = level;
  r.text_position = position;
  return r;
}

// Follows the links instead of moving the cursor, so a test can call this between Sort and
// CurrentSpell and still see where the sort left the cursor.
std::vector<std::string> Names(SpellList& list) {
  std::vector<std::string> out;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    out.push_back(SpellList::RecordOf(n).Name().str());
  }
  return out;
}

using SpellListTest = VirtualMachineTest;

TEST_F(SpellListTest, RecordsAreAddedUntaggedAndReadBack) {
  SpellList list;
  SpellRecord fire = Spell("Fireball", 3, 1234);
  fire.schools = 0x20;
  fire.text_file = 3;
  list.AddRecord(Spell("Sleep", 1));
  list.AddRecord(fire);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetElementSize(), kSpellElementSize);
  EXPECT_FALSE(list.IsTagged());
  const SpellRecord back = list.CurrentSpell();
  EXPECT_EQ(back.Name(), "Fireball");
  EXPECT_EQ(back.schools, 0x20u);
  EXPECT_EQ(back.text_file, 3);
  EXPECT_EQ(back.text_position, 1234u);

  // Views read the name as a ShortString at CurrentText.
  const std::uint8_t* text = list.CurrentText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(ShortString::FromBytes(text), "Fireball");
  // A record's bytes begin with the name's length byte, so the pointer to the text is also the
  // pointer to the record and to the data.
  EXPECT_EQ(list.CurrentRecord(), text);
  EXPECT_EQ(list.CurrentData(), text);
  EXPECT_EQ(SpellRecord::FromBytes(list.CurrentRecord()).text_position, 1234u);
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);

  // With no current record the raw view is null, while CurrentSpell still returns a record, with
  // name length 0; the status is kNoCurrent after either call.
  list.SetCursor(nullptr);
  EXPECT_EQ(list.CurrentRecord(), nullptr);
  EXPECT_EQ(list.ReadStatus(), ListStatus::kNoCurrent);
  EXPECT_EQ(list.CurrentSpell().name_length, 0);
  EXPECT_EQ(list.ReadStatus(), ListStatus::kNoCurrent);
}

TEST_F(SpellListTest, CopyCurrentGivesTagThenRecordBytes) {
  SpellList list;
  list.AddRecord(Spell("Light", 1, 77));
  list.SetTag();
  std::uint8_t out[80];
  // The filler shows where the copy stops: one tag byte and 72 record bytes fill out[0] to
  // out[72], so out[73] must still be 0xCC.
  std::memset(out, 0xCC, sizeof out);
  list.CopyCurrent(out);
  EXPECT_EQ(out[0], 1);
  std::uint8_t expected[72];
  Spell("Light", 1, 77).ToBytes(expected);
  EXPECT_EQ(std::memcmp(out + 1, expected, 72), 0);
  EXPECT_EQ(out[73], 0xCC);
}

// The stored length and the length in use differ here: the text view cuts it to 60, while
// CurrentSpell and CopyCurrent give back the 250 that was added.
TEST_F(SpellListTest, OverlongNameIsHeldAsSixtyCharactersAndKeptAsRead) {
  std::uint8_t bytes[72];
  Spell("", 2).ToBytes(bytes);
  bytes[0] = 250;  // the length byte claims more than the record holds
  for (int i = 1; i <= 60; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
  SpellList list;
  list.Add(bytes);
  const std::uint8_t* text = list.CurrentText();
  EXPECT_EQ(text[0], 60);
  EXPECT_EQ(ShortString::FromBytes(text).str(),
            std::string(reinterpret_cast<char*>(bytes + 1), 60));
  EXPECT_EQ(list.CurrentSpell().name_length, 250);
  EXPECT_EQ(SpellList::NameOf(list.GetCursor()), ShortString::FromBytes(text).view());
  std::uint8_t copy[73];
  list.CopyCurrent(copy);
  EXPECT_EQ(std::memcmp(copy + 1, bytes, 72), 0);

  // It compares as its first 60 characters: equal to a record of length 60.
  std::uint8_t same[72];
  std::memcpy(same, bytes, 72);
  same[0] = 60;
  list.Add(same);
  EXPECT_EQ(list.Compare(list.GetHead(), list.GetHead()->next, kSortByName), 0);
  EXPECT_EQ(list.Compare(list.GetHead(), list.GetHead()->next, kSortByLevel), 0);
}

TEST_F(SpellListTest, CompareByLevelOrByName) {
  struct Case {
    SpellRecord a, b;
    std::uint16_t key;
    std::int16_t result;
  };
  // Keys 0 and 3 name no order. They give 32767, which is none of -1, 0 and 1, and leave the
  // status at kOk, so the result is what tells the caller.
  const std::vector<Case> cases = {
      {Spell("B", 2), Spell("A", 3), kSortByLevel, -1},
      {Spell("B", 2), Spell("A", 3), kSortByName, 1},
      {Spell("A", 3), Spell("A", 2), kSortByName, 1},    // equal names: the level decides
      {Spell("A", 2), Spell("B", 2), kSortByLevel, -1},  // equal levels: the name decides
      {Spell("Web", 4), Spell("Web", 4), kSortByLevel, 0},
      {Spell("Web", 4), Spell("Web", 4), kSortByName, 0},
      {Spell("Web", 4), Spell("web", 4), kSortByName, -1},  // upper case first
      {Spell("Zap", 4), Spell("apple", 4), kSortByName, -1},
      {Spell("Fire", 1), Spell("Fireball", 1), kSortByName, -1},  // a prefix first
      {Spell("Fireball", 1), Spell("Fire", 1), kSortByLevel, 1},
      {Spell("X", 200), Spell("X", 5), kSortByLevel, 1},        // levels are unsigned
      {Spell("\xE9t\xE9", 1), Spell("zz", 1), kSortByName, 1},  // so are name bytes
      {Spell("A", 1), Spell("B", 2), 0, 32767},
      {Spell("A", 1), Spell("B", 2), 3, 32767},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SpellList list;
    list.AddRecord(cases[i].a);
    list.AddRecord(cases[i].b);
    EXPECT_EQ(list.Compare(list.GetHead(), list.GetHead()->next, cases[i].key), cases[i].result)
        << "case " << i;
    EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
  }
}

TEST_F(SpellListTest, CompareAndFindEqualOnAnEmptyList) {
  SpellList other;
  other.AddRecord(Spell("A", 1));
  SpellList empty;
  // Both arguments are the same node, which a list with records would compare as 0; the empty list
  // gives 32767 and kNoMemory instead.
  EXPECT_EQ(empty.Compare(other.GetHead(), other.GetHead(), kSortByLevel), 32767);
  EXPECT_EQ(empty.ReadStatus(), ListStatus::kNoMemory);
  empty.FindEqual(other.GetHead());
  EXPECT_EQ(empty.ReadStatus(), ListStatus::kNoMemory);
  EXPECT_TRUE(empty.AtEnd());
}

TEST_F(SpellListTest, FindEqualMatchesLevelAndName) {
  SpellList list;
  list.AddRecord(Spell("Sleep", 2));
  list.AddRecord(Spell("Sleep", 1, 10));
  list.AddRecord(Spell("Web", 2));
  list.AddRecord(Spell("Sleep", 1, 20));

  SpellList picks;
  picks.AddRecord(Spell("Sleep", 1));
  picks.AddRecord(Spell("Web", 3));  // name matches, level differs
  picks.AddRecord(Spell("Sleepy", 1));

  list.FindEqual(picks.GetHead());
  ASSERT_FALSE(list.AtEnd());
  EXPECT_EQ(list.CurrentSpell().text_position, 10u);  // the first of the two
  list.FindEqual(picks.GetHead()->next);
  EXPECT_TRUE(list.AtEnd());
  list.FindEqual(picks.GetHead()->next->next);
  EXPECT_TRUE(list.AtEnd());
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
}

TEST_F(SpellListTest, SortMovesSpellsWithTheirTags) {
  SpellList list;
  list.AddRecord(Spell("A", 3));
  list.SetTag();
  list.AddRecord(Spell("B", 2));
  list.AddRecord(Spell("a", 2));
  list.AddRecord(Spell("AB", 2));
  // Three spells share level 2, so the byte values of their names decide: "AB" and "B" start with
  // 65 and 66, "a" with 97. "A" has level 3 and comes last.
  list.Sort(kSortByLevel, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"AB", "B", "a", "A"}));
  list.Sort(kSortByName, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "AB", "B", "a"}));
  list.GoFirst();
  EXPECT_TRUE(list.IsTagged());
  // Descending order takes "A" from the head to the tail, so a cursor or tag left behind at the
  // old place would show.
  list.Sort(kSortByName, false);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "B", "AB", "A"}));
  EXPECT_EQ(list.CurrentSpell().Name(), "A");  // the cursor went with its spell
  EXPECT_TRUE(list.IsTagged());
}

// The ordering of the catalogue written out independently of the list.
int ReferenceCompare(const SpellRecord& a, const SpellRecord& b, std::uint16_t key) {
  const std::string x = a.Name().str(), y = b.Name().str();
  int name = 0;
  for (std::size_t i = 0; i < std::min(x.size(), y.size()) && name == 0; ++i) {
    const auto p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
    if (p != q) name = p < q ? -1 : 1;
  }
  if (name == 0 && x.size() != y.size()) name = x.size() < y.size() ? -1 : 1;
  const int level = a.level == b.level ? 0 : (a.level < b.level ? -1 : 1);
  if (key == 1) return level != 0 ? level : name;
  if (key == 2) return name != 0 ? name : level;
  // This is neither -1 nor 1, so the insertion sort below moves no record for keys 0 and 3, and
  // the expected order is the order of entry.
  return 32767;
}

TEST_F(SpellListTest, SortMatchesStableInsertionSortOnRandomCatalogues) {
  // Seven names and three levels make 21 different spells, so catalogues of up to 59 records hold
  // many equal ones. Their numbers in text_position show whether equal spells kept their order.
  // The fixed seed gives the same catalogues on each run.
  const std::vector<std::string> names = {"Web", "web", "Sleep", "Sl", "Sleepy", "A", ""};
  std::mt19937 rng(424242);
  for (int round = 0; round < 150; ++round) {
    const int n = static_cast<int>(rng() % 60);
    std::vector<SpellRecord> spells;
    for (int i = 0; i < n; ++i) {
      spells.push_back(Spell(names[rng() % names.size()], static_cast<std::uint8_t>(rng() % 3),
                             static_cast<std::uint32_t>(i)));
    }
    for (std::uint16_t key = 0; key <= 3; ++key) {
      for (bool ascending : {true, false}) {
        std::vector<SpellRecord> expected = spells;
        for (std::size_t i = 1; i < expected.size(); ++i) {
          const SpellRecord p = expected[i];
          std::size_t j = i;
          // Only a strict result moves a record past its neighbour. Equal records stop the loop
          // and so keep their order of entry in descending sorts too, where reversing an ascending
          // result would turn them round.
          while (j > 0 && ReferenceCompare(p, expected[j - 1], key) == (ascending ? -1 : 1)) {
            expected[j] = expected[j - 1];
            --j;
          }
          expected[j] = p;
        }
        std::vector<std::uint32_t> want;
        for (const SpellRecord& s : expected) want.push_back(s.text_position);
        // With room for the array of nodes the sort orders, and with none
        // left (the list's own merge then sorts it).
        for (bool room : {true, false}) {
          SpellList list;
          for (const SpellRecord& s : spells) list.AddRecord(s);
          auto& memory = pc::TheMemory();
          // Used() is read after the records are in, so the small budget keeps the list itself but
          // leaves nothing for the sort to claim.
          memory.SetBudget(room ? pc::Memory::kDefaultBudget : memory.Used());
          list.Sort(key, ascending);
          // Restored before the assertion, which leaves the test on failure, and before the next
          // list is filled.
          memory.SetBudget(pc::Memory::kDefaultBudget);
          std::vector<std::uint32_t> got;
          for (const ListNode* node = list.GetHead(); node != nullptr; node = node->next) {
            got.push_back(SpellList::RecordOf(node).text_position);
          }
          ASSERT_EQ(got, want) << "n=" << n << " key=" << key << " ascending=" << ascending
                               << " room=" << room;
        }
      }
    }
  }
}

TEST_F(SpellListTest, MemoryRefusalLeavesTheCatalogueAsItWas) {
  // Room for two nodes: the third AddRecord is refused, and the list keeps its two records and its
  // cursor on "B".
  pc::TheMemory().SetBudget(2 * NodeBudget(kSpellElementSize));
  SpellList list;
  list.AddRecord(Spell("A", 1));
  list.AddRecord(Spell("B", 1));
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
  list.AddRecord(Spell("C", 1));
  EXPECT_EQ(list.ReadStatus(), ListStatus::kNoMemory);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(list.CurrentSpell().Name(), "B");
}

#if !defined(GRIMWELL_ASAN)
// A large catalogue stays near the size of its records and links.
TEST_F(SpellListTest, HundredThousandSpellsStayNearTheirOwnSize) {
  constexpr int kSpells = 100000;
  const auto before = mallinfo2().uordblks;
  auto list = std::make_unique<SpellList>();
  for (int i = 0; i < kSpells; ++i) list->AddRecord(Spell("Magic Missile", 1));
  const auto used = mallinfo2().uordblks - before;
  // Refused records would make the memory figure look better than it is, so the count is checked
  // first.
  ASSERT_EQ(list->GetCount(), kSpells);
  // A 72-byte record and two 8-byte links make 88 bytes, which puts the limit at 132 bytes a
  // spell.
  const double own = double{kSpells} * (kSpellRecordSize + 2 * sizeof(void*));
  EXPECT_LT(static_cast<double>(used), 1.5 * own) << "bytes per spell: " << used / kSpells;
}
#endif

}  // namespace
}  // namespace grimwell
