// The mouse in the whole program: the menus, the main window, the Mark
// dialogs and the reader answer it as the keys it stands for; prompts, boxes
// and questions never hear it; SPELL.INI can leave it off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace grimwell::testing {
namespace {

using pc::kEnter;
using pc::kEsc;

// Columns of items on the bar's row 24 (the line starts at column 2).
constexpr int kBarRow = 24;
constexpr int kMarkCol = 15;   // main menu "Mark"
constexpr int kReadCol = 35;   // main menu "Read"
constexpr int kWriteCol = 44;  // main menu "Write"
constexpr int kByeCol = 74;    // main menu "Bye"

class MouseTest : public ScenarioTest {
 protected:
  void Click(int col, int row) { Vm().Click(col, row); }
  void DoubleClick(int col, int row) {
    Vm().Click(col, row);
    Vm().Click(col, row, 100);
  }
  // The screen at the n-th key read from the end (1: the last one).
  const pc::Display& AtRead(std::size_t n) const { return shots_[shots_.size() - n]; }
  // The spells whose entries show the tag marks in the main window, as the
  // screen stood at a key read.
  static std::vector<std::string> MarkedNames(const pc::Display& d) {
    std::vector<std::string> names;
    for (int row = 6; row <= 21; ++row) {
      if (d.At(19, row).ch != 0xAF) continue;
      std::string name;
      for (int col = 20; col <= 60; ++col) name += static_cast<char>(d.At(col, row).ch);
      names.push_back(Trimmed(name.substr(0, name.find_last_not_of(' ') + 1)));
    }
    return names;
  }
};

const std::vector<SpellEntry> kSpells = {
    {.name = "Charm Ring", .level = 1, .schools = {0}},
    {.name = "Flame Arrow", .level = 2, .schools = {5}},
    {.name = "Frost Charm", .level = 2, .schools = {0, 5}},
    {.name = "Far Sight", .level = 3, .schools = {2}},
};

TEST_F(MouseTest, MarkBySchoolAndByLevelWithClicksAlone) {
  MakeCatalogue(kSpells, "A.IDX");
  LoadIndex("a");
  // Mark, Tag, School: double clicks on CHARM (bit 0, row 6) and EVOCATION
  // (bit 5, row 11) of the school dialog; Esc ends it.
  Click(kMarkCol, kBarRow);
  Click(23, kBarRow);  // Tag
  Click(5, kBarRow);   // the blanks before the SUBJECT label: nothing
  Click(10, kBarRow);  // the label: nothing
  Click(28, kBarRow);  // School
  DoubleClick(40, 11);
  DoubleClick(40, 6);
  Key(kEsc);
  // Mark, Untag, Level: a double click on level 2 (row 10 of the level
  // dialog) clears what it tagged there.
  Click(kMarkCol, kBarRow);
  Click(37, kBarRow);  // Untag
  Click(40, kBarRow);  // Level
  DoubleClick(40, 10);
  Key(kEsc);
  WatchScreens();
  Keys("BY");
  ASSERT_EQ(Run(), 0);
  ASSERT_GE(shots_.size(), 2u);
  EXPECT_EQ(MarkedNames(AtRead(2)), (std::vector<std::string>{"Charm Ring"}));
  EXPECT_TRUE(Showed("Select schools"));
  EXPECT_TRUE(Showed("Select levels:"));
}

TEST_F(MouseTest, TheMainWindowTakesClicksAndTheWheelWhileASubmenuWaits) {
  MakeCatalogue(kSpells, "A.IDX");
  LoadIndex("a");
  Click(kMarkCol, kBarRow);  // the Mark action menu waits
  DoubleClick(40, 8);        // Frost Charm: the bar goes there, the tag switches
  Vm().Wheel(40, 8, true);   // three Up: back on Charm Ring
  DoubleClick(40, 6);
  Click(68, kBarRow);  // Back
  WatchScreens();
  Keys("BY");
  ASSERT_EQ(Run(), 0);
  ASSERT_GE(shots_.size(), 2u);
  EXPECT_EQ(MarkedNames(AtRead(2)), (std::vector<std::string>{"Charm Ring", "Frost Charm"}));
  EXPECT_EQ(AtRead(2).At(30, 6).attr, 0x78) << "the bar on Charm Ring";
}

TEST_F(MouseTest, TheReaderScrollsWithTheWheel) {
  SpellEntry long_one{.name = "Long Tale", .level = 1};
  long_one.body.clear();
  for (int i = 1; i <= 40; ++i) long_one.body.push_back("Line " + std::to_string(i) + ".");
  MakeCatalogue({long_one}, "A.IDX");
  LoadIndex("a");
  Click(kReadCol, kBarRow);
  for (int i = 0; i < 3; ++i) Vm().Wheel(40, 12, false);
  Keys("x");  // no item: the screen as the reader shows it now
  Vm().Wheel(40, 12, true);
  Keys("x");
  Vm().Wheel(70, 23, true);  // below the reader: nothing
  Keys("x");
  Click(64, kBarRow);  // Back
  WatchScreens();
  Keys("BY");
  ASSERT_EQ(Run(), 0);
  ASSERT_GE(shots_.size(), 5u);
  // The entry: the name, the school, a blank line, three lines of
  // attributes, a blank line, then the body.
  EXPECT_EQ(Trimmed(ReaderRows(AtRead(5))[0]), "Line 3.") << "nine lines down";
  EXPECT_EQ(Trimmed(ReaderRows(AtRead(4))[1]), "Line 1.") << "three lines back up";
  EXPECT_EQ(Trimmed(ReaderRows(AtRead(3))[1]), "Line 1.");
}

TEST_F(MouseTest, PromptsBoxesAndQuestionsNeverHearTheMouse) {
  MakeCatalogue(kSpells, "A.IDX");
  dir_->Write("OUT.TXT", "old\r\n");
  LoadIndex("a");
  Key(kEnter);  // Charm Ring tagged: the names written are its
  Click(kWriteCol, kBarRow);
  Click(26, kBarRow);  // Disk
  Click(19, kBarRow);  // Names
  // The file name prompt; the bar still shows Names, whose letter N would
  // be typed, and the main window lies beneath.
  Click(19, kBarRow);
  Click(40, 12);
  Vm().Wheel(40, 12, false);
  Keys("OUT.TXT");
  Key(kEnter);
  // "Overwrite the file?": a click on Names would answer N.
  Click(19, kBarRow);
  Click(40, 12);
  Keys("Y");
  // The message box: a click does not close it.
  Click(40, 12);
  Click(kByeCol, kBarRow);
  Key(kEnter);
  Click(kByeCol, kBarRow);
  Click(40, 12);  // on the question
  Keys("Y");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Overwrite the file?"));
  EXPECT_EQ(dir_->Read("OUT.TXT").substr(0, 10), "Charm Ring");
  EXPECT_FALSE(std::filesystem::exists(dir_->File("NOUT.TXT")));
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST_F(MouseTest, ReportingIsOnUnlessSpellIniSaysMouseIsNo) {
  struct Case {
    const char* ini;
    bool on;
  };
  for (const Case c : {Case{nullptr, true}, Case{"MOUSE=NO\r\n", false}}) {
    SCOPED_TRACE(c.ini != nullptr ? c.ini : "no SPELL.INI");
    std::filesystem::remove(dir_->File("SPELL.INI"));
    if (c.ini != nullptr) dir_->Write("SPELL.INI", c.ini);
    Vm().mouse_reporting = !c.on;
    Keys("BY");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Vm().mouse_reporting, c.on);
  }
}

}  // namespace
}  // namespace grimwell::testing
