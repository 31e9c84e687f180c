// The program from start to end: the start-up screen, the main menu, Bye and
// the two ends.
#include <gtest/gtest.h>

#include "pc/break_keys.h"
#include "pc/memory.h"
#include "shell/program.h"
#include "support/scenario.h"

namespace grimwell::testing {
namespace {

class ShellTest : public ScenarioTest {};

const std::vector<SpellEntry> kThreeSpells = {
    {.name = "Light", .level = 0, .schools = {4}},
    {.name = "FIREBALL", .level = 3, .schools = {5}},
    {.name = "Ice Storm", .level = 4, .schools = {5}},
};

int CountScreensWith(const std::vector<std::string>& screens, const std::string& text) {
  int n = 0;
  for (const auto& s : screens)
    if (s.find(text) != std::string::npos) ++n;
  return n;
}

TEST_F(ShellTest, StartUpScreenWhileTheMainMenuWaits) {
  pc::Display seen;
  Vm().on_key_read = [&](const pc::Display& d, int reads) {
    if (reads == 0) seen = d;
  };
  Keys("B");
  EXPECT_EQ(Run(), 0);
  // The shaded blue background everywhere but the bar; no main window.
  for (int row = 1; row <= 22; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(seen.At(col, row).ch, 0xB1) << col << "," << row;
      ASSERT_EQ(seen.At(col, row).attr, 0x01) << col << "," << row;
    }
  }
  // The menu line on row 24, white on blue, hot letters red on blue.
  std::string menu = "   File      Mark      Search    Read     Write     Purge     Tools     Bye";
  menu.resize(78, ' ');
  std::string bar;
  for (int col = 2; col <= 79; ++col) bar += static_cast<char>(seen.At(col, 24).ch);
  EXPECT_EQ(bar, menu);
  EXPECT_EQ(seen.At(5, 24).ch, 'F');
  EXPECT_EQ(seen.At(5, 24).attr, 0x14);
  EXPECT_EQ(seen.At(6, 24).attr, 0x1F);
  EXPECT_EQ(seen.At(15, 24).ch, 'M');
  EXPECT_EQ(seen.At(15, 24).attr, 0x14);
  EXPECT_FALSE(seen.CursorVisible());
}

TEST_F(ShellTest, ByeWithEmptyCatalogueQuitsAtOnceAndEndsInOrder) {
  Keys("B");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Vm().key_reads, 1);  // no question was asked
  EXPECT_EQ(GetDisplay().Mode(), pc::VideoMode::kText80x25);
  EXPECT_EQ(GetDisplay().TextAttr(), 0x07);
  EXPECT_EQ(GetDisplay().At(1, 1).ch, ' ');
  EXPECT_EQ(Vm().Beeps(), 1);
  EXPECT_TRUE(stdout_text_.empty());
}

TEST_F(ShellTest, ByeAsksWhenSpellsAreLoaded) {
  struct Case {
    const char* keys;  // after the load
    int questions;
  };
  for (const Case c : {Case{"BY", 1}, Case{"By", 1}, Case{"BS", 1}, Case{"BNBY", 2},
                       Case{"BnBs", 2}, Case{"BXNBY", 3}}) {
    SCOPED_TRACE(c.keys);
    Vm().screens_at_reads.clear();
    MakeCatalogue(kThreeSpells, "THREE.IDX");
    LoadIndex("three");
    Keys(c.keys);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(CountScreensWith(Vm().screens_at_reads, "Quit program?"), c.questions);
    EXPECT_EQ(Vm().KeysLeft(), 0u);
  }
}

TEST_F(ShellTest, EveryCommandReturnsToTheMainMenu) {
  MakeCatalogue(kThreeSpells, "THREE.IDX");
  LoadIndex("three");
  Keys("FB");  // File, Back
  Keys("RB");  // Read, Back
  pc::Display after_read;
  const int reads_before_bye = 9 + 2 + 2;  // F L three Enter Enter, F B, R B
  Vm().on_key_read = [&](const pc::Display& d, int reads) {
    if (reads == reads_before_bye) after_read = d;
  };
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(after_read.At(5, 24).ch, 'F');
  EXPECT_EQ(after_read.At(15, 24).ch, 'M');
}

TEST_F(ShellTest, EachRunStartsWithoutASearchPattern) {
  MakeCatalogue(kThreeSpells, "THREE.IDX");
  // The first run searches for ICE; its Next match looks for ICE again.
  LoadIndex("three");
  Keys("STice");
  Key(pc::kEnter);
  Keys("N ");
  Keys("BBY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Search string not found"));
  EXPECT_FALSE(Showed("Undefined pattern."));
  EXPECT_EQ(Vm().KeysLeft(), 0u);

  // The next run has no pattern until one is typed.
  Vm().screens_at_reads.clear();
  LoadIndex("three");
  Keys("SN ");
  Keys("BBY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Undefined pattern."));
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST_F(ShellTest, BreakKeyBeepsAndTheMenuKeepsWaiting) {
  Vm().on_key_read = [](const pc::Display&, int reads) {
    if (reads == 0) pc::CallBreakHandler();
  };
  Keys("B");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Vm().Beeps(), 2);  // the break, then the closing Beep
}

TEST_F(ShellTest, ACommandThatFailsEndsTheRunAbnormallyAtOnce) {
  MakeCatalogue(kThreeSpells, "THREE.IDX");
  LoadIndex("three");
  const int reads_before_read = 9;  // F L three Enter Enter
  Vm().on_key_read = [](const pc::Display&, int reads) {
    // Too little memory left for the Read command's objects.
    if (reads == reads_before_read) {
      pc::TheMemory().SetBudget(pc::TheMemory().Used() + 100);
    }
  };
  Keys("R");  // nothing after it: the run must end without another key
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(stdout_text_, "Abnormal program termination.\n");
  EXPECT_EQ(Vm().Beeps(), 0) << "no closing beep";
  EXPECT_EQ(GetDisplay().Mode(), pc::VideoMode::kText80x25);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST_F(ShellTest, TooLittleMemoryAtStartUpEndsAbnormally) {
  pc::TheMemory().SetBudget(100);
  Keys(" ");  // closes the message box
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Showed("I cannot init Zenthor's grimWell"));
  EXPECT_EQ(stdout_text_, "Abnormal program termination.\n");
  EXPECT_EQ(Vm().Beeps(), 0);
  EXPECT_GE(Vm().restores, 1);
}

}  // namespace
}  // namespace grimwell::testing
