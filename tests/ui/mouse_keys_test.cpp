// The mouse in the event loops, on the virtual display: each click and notch
// becomes the keys a user would have typed at that place (hot letters, Up,
// Down, Enter), and nothing anywhere else.
#include "ui/mouse_keys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/spell_list.h"
#include "catalogue/spell_record.h"
#include "commands/mark_control.h"
#include "commands/read_control.h"
#include "lists/string_list.h"
#include "lists/tagged_list.h"
#include "pc/keys.h"
#include "shell/command_table.h"
#include "support/virtual_machine.h"
#include "ui/event_loop.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"
#include "ui/text_viewer.h"

namespace grimwell {
namespace {

using pc::MouseAction;
using pc::MouseButton;
using testing::VirtualMachineTest;

// The main window: columns 18 to 62, rows 5 to 22; entries on rows 6 to 21.
constexpr int kFirstRow = 6;
// Well inside the frame, whose sides are at columns 18 and 62.
constexpr int kEntryCol = 30;

// Runs the checks of one menu's cells: the hot letter, 0 for none, that a
// click on each column of row 24 types.
template <typename Command, std::size_t N>
void ExpectHotLettersAt(const Menu<Command, N>& menu,
                        std::initializer_list<std::pair<int, char>> cells, const char* what) {
  MenuBar bar(24);
  bar.SetMenu(menu);
  bar.SetVisible(1);
  bar.SetActive(1);
  for (const auto& [col, letter] : cells) {
    EXPECT_EQ(bar.HotLetterAt(col, 24), static_cast<std::uint8_t>(letter)) << what << " " << col;
    EXPECT_EQ(bar.HotLetterAt(col, 23), 0) << what << " " << col << ": the row above";
  }
  bar.SetActive(0);
  for (const auto& [col, letter] : cells) {
    EXPECT_EQ(bar.HotLetterAt(col, 24), 0) << what << " " << col << ": an inactive bar";
  }
}

TEST(MenuBarHotLetterTest, AnItemIsTheCellsOfItsLabel) {
  // The bar's line starts at column 2: a label at column k of the line
  // begins on column 2 + k of the screen.
  ExpectHotLettersAt(
      kMainMenu,
      {{5, 'F'}, {8, 'F'}, {9, 0}, {4, 0}, {2, 0}, {74, 'B'}, {76, 'B'}, {77, 0}, {80, 0}},
      "main menu: File and Bye, the blanks around them, past the line's end");
  ExpectHotLettersAt(kReadMenu, {{15, 'N'}, {35, 't'}, {39, 't'}, {51, 't'}, {52, 0}},
                     "Read menu: Next spell, the words and blanks of Next tagged spell");
  ExpectHotLettersAt(kMarkSubjectMenu, {{6, 0}, {14, 0}, {50, 'R'}},
                     "Mark subject menu: the title SUBJECT : and Reversible");
}

class MouseLoopTest : public VirtualMachineTest {
 protected:
  MouseLoopTest() : bar_(24), main_window_(18, 5, 62, 22) {
    bar_.SetVisible(1);
    bar_.SetActive(1);
    bar_.SetMenu(kMainMenu);
  }
  void Load(int count) {
    for (int i = 1; i <= count; ++i) {
      SpellRecord r;
      r.SetName("Spell " + std::to_string(i));
      spells_.AddRecord(r);
    }
    main_window_.SetList(&spells_);
    ActivateView(main_window_);
  }
  // Runs the main menu loop; the script ends with Bye typed.
  MainCommand RunMainMenu() {
    Vm().Type("b");
    const MainCommand command = RunMenu(main_window_, bar_, kMainMenu);
    EXPECT_EQ(Vm().KeysLeft(), 0u);
    return command;
  }
  // The spell under the main window's bar, and the tags, from 1.
  std::string UnderBar() {
    main_window_.SyncCursor();
    return std::string(spells_.CurrentSpell().Name());
  }
  std::vector<int> Tagged() {
    std::vector<int> out;
    int n = 1;
    for (spells_.GoFirst(); !spells_.AtEnd(); spells_.GoNext(), ++n) {
      if (spells_.IsTagged()) out.push_back(n);
    }
    return out;
  }

  MenuBar bar_;
  SpellList spells_;
  // Declared after spells_ and so destroyed before it: the list whose address Load hands over
  // outlives the window.
  TagList main_window_;
};

TEST_F(MouseLoopTest, AClickOnAnItemOfTheBarIsItsHotLetter) {
  Load(3);
  Vm().Click(75, 24);  // Bye
  EXPECT_EQ(RunMenu(main_window_, bar_, kMainMenu), MainCommand::kBye);
  EXPECT_EQ(UnderBar(), "Spell 1") << "the main window saw nothing";

  Vm().Click(28, 24);  // the blanks between the items
  Vm().Click(39, 24);  // Next tagged spell
  EXPECT_EQ(RunMenu(main_window_, bar_, kReadMenu), ReadCommand::kNextTaggedSpell);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST_F(MouseLoopTest, AClickOnARowBringsTheBarThereAndASecondOneSoonSwitchesTheTag) {
  Load(30);
  // Row 15 shows entry 10, and the bar starts on entry 1.
  Vm().Click(kEntryCol, kFirstRow + 9);  // Down nine times
  // Click waits after_ms after the release before it: the presses of these
  // two are 400 ms apart, a double click, which is Enter.
  Vm().Click(kEntryCol, kFirstRow + 9, 350);
  // Comes soon after the second click but must not make another double click with it: a second
  // Enter would take the tag off entry 10 again.
  Vm().Click(kEntryCol, kFirstRow + 9, 100);  // a third click starts anew
  // Row 8 shows entry 3, seven above entry 10.
  Vm().Click(kEntryCol, kFirstRow + 2);       // Up seven times
  Vm().Click(kEntryCol, kFirstRow + 2, 351);  // 401 ms: too late for a double click
  RunMainMenu();
  EXPECT_EQ(UnderBar(), "Spell 3");
  EXPECT_EQ(Tagged(), (std::vector<int>{10}));
  // Column 19 is the first one inside the frame, left of the name.
  EXPECT_EQ(GetDisplay().At(19, kFirstRow + 9).ch, 0xAF) << "the tag shows";
}

TEST_F(MouseLoopTest, ClicksThatAreNoClickOrHitNoEntryDoNothing) {
  // Five entries fill rows 6 to 10, so a click on row 13 is inside the window but on no entry.
  Load(5);
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*script)(platform::VirtualBackend& vm);
  };
  const Case cases[] = {
      {"a row below the last entry", [](auto& vm) { vm.Click(kEntryCol, kFirstRow + 7); }},
      {"the frame", [](auto& vm) { vm.Click(18, kFirstRow + 3); }},
      {"beside the window", [](auto& vm) { vm.Click(10, kFirstRow + 3); }},
      {"off the screen", [](auto& vm) { vm.Click(0, 0); }},
      {"pressed on one cell, released on another",
       [](auto& vm) {
         vm.Mouse(MouseButton::kLeftButton, MouseAction::kPress, kEntryCol, kFirstRow + 3);
         // Both cells lie on the same entry, yet press and release must share the cell itself to
         // make a click.
         vm.Mouse(MouseButton::kLeftButton, MouseAction::kRelease, kEntryCol + 1, kFirstRow + 3);
       }},
      {"the right button",
       [](auto& vm) {
         vm.Mouse(MouseButton::kRightButton, MouseAction::kPress, kEntryCol, kFirstRow + 3);
         vm.Mouse(MouseButton::kRightButton, MouseAction::kRelease, kEntryCol, kFirstRow + 3);
       }},
      {"a release with no press",
       [](auto& vm) {
         vm.Mouse(MouseButton::kLeftButton, MouseAction::kRelease, kEntryCol, kFirstRow + 3);
       }},
      {"a release the right press spoiled",
       [](auto& vm) {
         vm.Mouse(MouseButton::kLeftButton, MouseAction::kPress, kEntryCol, kFirstRow + 3);
         vm.Mouse(MouseButton::kRightButton, MouseAction::kPress, kEntryCol, kFirstRow + 3);
         // With two buttons pressed, a release that names none cannot be told to be the left one,
         // so no click comes of it.
         vm.Mouse(MouseButton::kUnnamed, MouseAction::kRelease, kEntryCol, kFirstRow + 3);
       }},
      {"the wheel off the window", [](auto& vm) { vm.Wheel(70, 10, false); }},
      {"the wheel over the bar", [](auto& vm) { vm.Wheel(30, 24, false); }},
  };
  // The cases share one window and list. Each must leave them as they were, or the cases after it
  // fail too.
  for (const Case& c : cases) {
    c.script(Vm());
    EXPECT_EQ(RunMainMenu(), MainCommand::kBye) << c.what;
    EXPECT_EQ(UnderBar(), "Spell 1") << c.what;
    EXPECT_TRUE(Tagged().empty()) << c.what;
  }
}

TEST_F(MouseLoopTest, AReleaseThatNamesNoButtonEndsALeftClick) {
  Load(5);
  Vm().Mouse(MouseButton::kLeftButton, MouseAction::kPress, kEntryCol, kFirstRow + 4);
  // Only the left button was pressed, so the nameless release is taken as its own. Row 10 shows
  // entry 5.
  Vm().Mouse(MouseButton::kUnnamed, MouseAction::kRelease, kEntryCol, kFirstRow + 4, 30);
  RunMainMenu();
  EXPECT_EQ(UnderBar(), "Spell 5");
}

TEST_F(MouseLoopTest, EachNotchOfTheWheelOverTheMainWindowIsThreeUpOrDown) {
  Load(30);
  // Two notches of three take the bar from entry 1 to entry 7, and the notch up further down takes
  // it back to 4.
  Vm().Wheel(kEntryCol, 10, false);
  Vm().Wheel(18, 5, false);  // the frame is the window's too
  EXPECT_EQ(RunMainMenu(), MainCommand::kBye);
  EXPECT_EQ(UnderBar(), "Spell 7");
  Vm().Wheel(kEntryCol, 21, true);
  RunMainMenu();
  EXPECT_EQ(UnderBar(), "Spell 4");
  for (int i = 0; i < 6; ++i) Vm().Wheel(kEntryCol, 10, false);  // 18 more: the list scrolls
  RunMainMenu();
  EXPECT_EQ(UnderBar(), "Spell 22");
  // The window shows 16 entries, on rows 6 to 21. From entry 4, 18 more is entry 22, which stands
  // on the last of these rows with entry 7 at the top.
  EXPECT_EQ(main_window_.GetBarRow(), 16);
}

TEST_F(MouseLoopTest, TheRowsOfAModalPickListTakeClicksAndTheWheel) {
  TaggedList list(40);
  for (const char* name : {" CHARM", " CONJURATION", " DIVINATION", " ENCHANTMENT"}) {
    std::vector<std::uint8_t> bytes(40, 0);
    BasicShortString<39>(name).ToBytes(bytes.data());
    list.Add(bytes.data());
  }
  TagList dialog(25, 5, 55, 22);
  dialog.SetList(&list);
  ActivateView(dialog);
  Vm().Click(40, 8);  // DIVINATION: Down twice
  Vm().Click(40, 8, 150);
  Vm().Click(78, 24);  // the bar takes no keys here
  Vm().Wheel(40, 10, true);
  Vm().Click(40, 7);
  Vm().Click(40, 7, 200);
  Vm().Type(pc::kEsc);
  const Event ev = RunModalView(dialog, [](const Event& e) { return e.code == pc::kKeyEsc; });
  EXPECT_EQ(ev.code, pc::kKeyEsc);
  std::vector<int> tagged;
  int n = 1;
  for (list.GoFirst(); !list.AtEnd(); list.GoNext(), ++n) {
    if (list.IsTagged()) tagged.push_back(n);
  }
  EXPECT_EQ(tagged, (std::vector<int>{2, 3}));
  EXPECT_EQ(dialog.GetBarRow(), 2);
  DeactivateView(dialog);
}

TEST_F(MouseLoopTest, TheReaderScrollsWithTheWheelAndIgnoresClicks) {
  StringList lines;
  for (int i = 1; i <= 40; ++i) lines.AddString("line " + std::to_string(i));
  TextViewer reader(2, 3, 79, 22);
  reader.SetList(&lines);
  ActivateView(reader);
  Vm().Click(40, 10);
  Vm().Wheel(40, 10, false);
  Vm().Wheel(40, 10, false);
  Vm().Wheel(40, 10, true);
  Vm().Click(78, 24);  // nothing is there: the bar's line ends at Back
  Vm().Click(64, 24);  // Back
  EXPECT_EQ(RunMenu(reader, bar_, kReadMenu), ReadCommand::kBack);
  EXPECT_EQ(Text(3, 4, 7), "line 4 ") << "three lines down, twice, and three back";
  DeactivateView(reader);
}

// ReadEvent passes over the click and the notch and returns the first real key, in upper case.
TEST_F(MouseLoopTest, WhereTheProgramWaitsForAKeyTheMouseDoesNothing) {
  Vm().Click(5, 24);
  Vm().Wheel(40, 10, false);
  Vm().Type("x");
  Event ev;
  ReadEvent(ev);
  EXPECT_EQ(ev.code, 'X');
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST(MouseKeysTest, ForgetEndsAHalfMadeClick) {
  MenuBar bar(24);
  bar.SetMenu(kMainMenu);
  bar.SetVisible(1);
  bar.SetActive(1);
  const Window view(18, 5, 62, 22);
  MouseKeys keys;
  pc::MouseEvent press;
  press.col = 5;
  press.row = 24;
  pc::MouseEvent release = press;
  release.action = MouseAction::kRelease;
  EXPECT_TRUE(keys.Translate(press, &bar, view).empty());
  EXPECT_EQ(keys.Translate(release, &bar, view), std::vector<pc::PcKey>{pc::CharKey('F')});
  keys.Translate(press, &bar, view);
  keys.Forget();
  EXPECT_TRUE(keys.Translate(release, &bar, view).empty());
}

}  // namespace
}  // namespace grimwell
