// Reading descriptions in the whole program.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scenario.h"

namespace grimwell::testing {
namespace {

using pc::kDown;
using pc::kEnter;
using pc::kEsc;

class ReadTest : public ScenarioTest {};

const SpellEntry kFireball = {
    .name = "FIREBALL",
    .level = 3,
    .schools = {5},
    .attributes = {"Range: 10 yards", "Duration: 1 turn"},
    .body = {"A ball of flame.", "It burns."},
};
const SpellEntry kReversible = {
    .name = "Cure Wounds",
    .level = 1,
    .schools = {9, 11},
    .reversible = true,
    .attributes = {"Saving Throw: None"},
    .body = {"Heals."},
};

TEST_F(ReadTest, ShowsTheFormattedSpellUnderTheBar) {
  MakeCatalogue({kReversible, kFireball}, "A.IDX");
  LoadIndex("a");
  Key(kDown);
  WatchScreens(6);
  Keys("R");
  Keys("B");  // Back from the Read menu
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(shots_.size(), 2u);
  const auto rows = ReaderRows(shots_[1]);  // while the Read menu waits
  EXPECT_EQ(Trimmed(rows[0]), "** FIREBALL **");
  EXPECT_EQ(Trimmed(rows[1]), "EVOCATION");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "Level: 3");
  EXPECT_EQ(rows[4], "Range: 10 yards");
  EXPECT_EQ(rows[5], "Duration: 1 turn");
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(rows[7], " A ball of flame.");  // plain lines keep the margin of 2
  EXPECT_EQ(rows[8], " It burns.");
  EXPECT_EQ(rows[9], "");
  // Emphasis: "Level" in white, then light grey after the emphasis ends.
  EXPECT_EQ(shots_[1].At(4, 7).attr, 0x0F);
  EXPECT_EQ(shots_[1].At(11, 7).attr, 0x07);
  EXPECT_EQ(shots_[1].At(6, 11).attr, 0x0E);  // a plain line in the reader colour
  // The frame is double and yellow; the menu line is the Read menu.
  EXPECT_EQ(shots_[1].At(3, 3).ch, 0xC9);
  EXPECT_EQ(shots_[1].At(3, 3).attr, 0x0E);
  EXPECT_EQ(shots_[1].At(15, 24).ch, 'N');
  // After Back the screen beneath comes back.
  EXPECT_EQ(shots_.back().At(3, 3).ch, 0xB1);
}

TEST_F(ReadTest, ReversibleSpellHasItsItalicLine) {
  MakeCatalogue({kReversible}, "A.IDX");
  LoadIndex("a");
  WatchScreens(5);
  Keys("RB");
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  const auto rows = ReaderRows(shots_[1]);
  EXPECT_EQ(Trimmed(rows[1]), "CONJURATION / NECROMANCY");
  EXPECT_EQ(rows[2], "* Reversible *");
  EXPECT_EQ(rows[4], "Level: 1");
  EXPECT_EQ(rows[5], "Saving Throw: None");
}

TEST_F(ReadTest, NextSpellToTheEndThenNoMoreSpells) {
  MakeCatalogue({kReversible, kFireball}, "A.IDX");
  LoadIndex("a");
  WatchScreens(5);
  Keys("R");
  Keys("n");    // to FIREBALL
  Key(kEsc);    // Esc does nothing in the reader
  Keys("N");    // past the end
  Key(kEnter);  // closes " No more spells "
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Trimmed(ReaderRows(shots_[2])[0]), "** FIREBALL **");
  EXPECT_EQ(Trimmed(ReaderRows(shots_[3])[0]), "** FIREBALL **");
  EXPECT_TRUE(Showed(" No more spells "));
}

TEST_F(ReadTest, NextTaggedSpellSkipsUntaggedOnesAndEarlierTags) {
  std::vector<SpellEntry> spells;
  for (const char* n : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
    spells.push_back({.name = n, .level = 1});
  MakeCatalogue(spells, "A.IDX");
  LoadIndex("a");
  Key(kEnter);  // tag Alpha
  Key(kDown);
  Key(kDown);
  Key(kEnter);  // tag Gamma
  Key(kDown);
  Key(kDown);
  Key(kEnter);  // tag Epsilon
  pc::Display seen;
  Key(pc::kUp);
  Key(pc::kUp);
  Key(pc::kUp);  // bar on Beta
  WatchScreens(15);
  Keys("R");
  Keys("T");  // Gamma
  Keys("t");  // Epsilon
  Keys("T");  // past the end: Alpha is before
  Key(kEnter);
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Trimmed(ReaderRows(shots_[1])[0]), "** Beta **");
  EXPECT_EQ(Trimmed(ReaderRows(shots_[2])[0]), "** Gamma **");
  EXPECT_EQ(Trimmed(ReaderRows(shots_[3])[0]), "** Epsilon **");
  EXPECT_TRUE(Showed(" No more spells "));
}

TEST_F(ReadTest, MissingTextFileShowsTheErrorOnce) {
  MakeCatalogue({kFireball, kReversible}, "A.IDX");
  std::filesystem::remove(dir_->Path() / "SPELLS" / "LEV_3.TXT");
  LoadIndex("a");
  Keys("R");
  Key(kEnter);  // closes the error
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  int errors = 0;
  for (const auto& s : Vm().screens_at_reads)
    if (s.find("Error reading spell file.") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(Showed(" No more spells "));
}

TEST_F(ReadTest, EmptyCatalogueAndTheDemo) {
  Keys("R");
  Key(kEnter);
  Keys("B");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("No data stored!"));
}

}  // namespace
}  // namespace grimwell::testing
