#include "commands/book_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/random.h"
#include "commands/spellbook_control.h"
#include "pc/memory.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using BookLookupTest = testing::VirtualMachineTest;

// A catalogue of n spells from few names and levels, so that many share a
// level and name; some have no school among 0..15 (never candidates).
void RandomCatalogue(SpellList& list, int n, std::mt19937& rng) {
  for (int i = 0; i < n; ++i) {
    SpellRecord r;
    r.SetName("Spell " + std::to_string(rng() % 12));
    r.level = static_cast<std::uint8_t>(rng() % 3);
    r.schools = rng() % 5 == 0 ? (SchoolSet{1} << 20) : (SchoolSet{1} << (rng() % 16));
    list.AddRecord(r);
  }
  list.ReadStatus();
}

// Each draw, at random among copies of the level's candidates, is answered
// by the lookup exactly as the walks answer it: the same catalogue spell,
// and the same candidate taken, draw after draw as candidates leave; in
// file order and after either sort.
TEST_F(BookLookupTest, AnswersAsTheWalksDo) {
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    SpellList catalogue;
    RandomCatalogue(catalogue, static_cast<int>(rng() % 80), rng);
    if (round % 3 != 0) catalogue.Sort(round % 3 == 1 ? kSortByName : kSortByLevel, true);
    for (int level = 0; level < 3; ++level) {
      SpellList candidates;
      SpellList walked;  // the same candidates, answered by walks
      BookLookup lookup;
      ASSERT_TRUE(CollectCandidates(catalogue, candidates, level, lookup));
      ASSERT_TRUE(CopyMatching(catalogue, walked, level, kAnySchoolMask));
      ASSERT_TRUE(lookup.Usable());
      SpellList drawn;
      ASSERT_TRUE(CopyMatching(candidates, drawn, level, kAnySchoolMask));
      while (drawn.GetCount() > 0) {
        drawn.GoFirst();
        for (auto k = rng() % drawn.GetCount(); k > 0; --k) drawn.GoNext();
        const ListNode* spell = drawn.GetCursor();
        catalogue.FindEqual(spell);
        const ListNode* want = catalogue.GetCursor();
        lookup.FindInCatalogue(catalogue, spell);
        EXPECT_EQ(catalogue.GetCursor(), want);
        ASSERT_NE(want, nullptr);

        walked.FindEqual(spell);
        const SpellRecord taken = walked.CurrentSpell();
        walked.DeleteCurrent();
        lookup.TakeCandidate(candidates, spell);
        ASSERT_NE(candidates.GetCursor(), nullptr);
        EXPECT_EQ(candidates.CurrentSpell().schools, taken.schools);
        EXPECT_EQ(candidates.CurrentSpell().Name().str(), taken.Name().str());
        candidates.DeleteCurrent();
        drawn.DeleteCurrent();
      }
      // A name the level does not have, or a spell of another level, leaves
      // the cursors off the lists.
      SpellList other;
      other.AddRecord([&] {
        SpellRecord r;
        r.SetName("Nowhere");
        r.level = static_cast<std::uint8_t>(level);
        return r;
      }());
      lookup.FindInCatalogue(catalogue, other.GetCursor());
      EXPECT_EQ(catalogue.GetCursor(), nullptr);
      lookup.TakeCandidate(candidates, other.GetCursor());
      EXPECT_EQ(candidates.GetCursor(), nullptr);
      catalogue.ReadStatus();
      candidates.ReadStatus();
    }
  }
}

// A budget with room for the book's lists but not for the lookup: the
// draws walk the lists, and the same spells are tagged.
TEST_F(BookLookupTest, ABudgetThatRefusesItDrawsTheSameBook) {
  std::mt19937 rng(11);
  SpellList catalogue;
  RandomCatalogue(catalogue, 60, rng);
  catalogue.Sort(kSortByName, true);
  const auto tags = [&] {
    std::vector<bool> flags;
    for (const ListNode* n = catalogue.GetHead(); n != nullptr; n = n->next)
      flags.push_back(n->tag != 0);
    return flags;
  };
  std::vector<std::vector<bool>> books;
  for (const bool room : {true, false}) {
    auto& memory = pc::TheMemory();
    // The lists of a book of 60 spells take some 10 KB; the lookup's table
    // alone 24 KB.
    if (!room) memory.SetBudget(memory.Used() + 16000);
    SeedRandom(5);
    ASSERT_TRUE(GeneralBook(catalogue, 32, 18, 100));
    memory.SetBudget(pc::Memory::kDefaultBudget);
    books.push_back(tags());
  }
  EXPECT_EQ(books[0], books[1]);
  EXPECT_NE(std::count(books[0].begin(), books[0].end(), true), 0);

  BookLookup refused;
  auto& memory = pc::TheMemory();
  memory.SetBudget(memory.Used() + 100);
  refused.Start(0);
  EXPECT_FALSE(refused.Usable());
  memory.SetBudget(pc::Memory::kDefaultBudget);
}

}  // namespace
}  // namespace grimwell
