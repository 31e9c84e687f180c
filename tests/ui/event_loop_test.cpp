/*
 * Checks the path from a keystroke to a command: ReadEvent turns a key into an Event, and RunMenu
 * ends on a hot letter of the menu or hands the event to the main view and waits for the next key.
 * It also checks that ActivateView and DeactivateView show a view and put the screen back. Keys
 * are queued before the call under test, and a menu script must end with a hot letter, since
 * nothing else shown here ends the loop.
 */
#include "ui/event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/spell_list.h"
#include "catalogue/spell_record.h"
#include "commands/read_control.h"
#include "pc/keys.h"
#include "shell/command_table.h"
#include "support/spy_view.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"
#include "ui/tag_list.h"

namespace grimwell {
namespace {

using pc::PcKey;
using testing::SpyView;
using testing::VirtualMachineTest;

// One row of the table: the key typed, then the code and special flag expected in the event.
struct ReadCase {
  PcKey key;
  std::uint8_t code;
  bool special;
};

class ReadEventTest : public VirtualMachineTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadEventTest, OneWholeKeyBecomesOneEvent) {
  const ReadCase& c = GetParam();
  Vm().Type(c.key);
  Event ev;
  // Every field starts with a value the result must not have, so a field that ReadEvent forgets to
  // set makes the test fail.
  ev.kind = EventKind::kChosen;
  ev.view_id = 5;
  ev.code = 1;
  ev.special = !c.special;
  ReadEvent(ev);
  EXPECT_EQ(ev.kind, EventKind::kKey);
  EXPECT_EQ(ev.view_id, 0);
  EXPECT_EQ(ev.code, c.code);
  EXPECT_EQ(ev.special, c.special);
}

// The cases sit at the edges of the rules. Code 31 is special though it arrives as a single code,
// while 32, the space, is plain. Upper-casing subtracts 0x20, so 0x68 becomes 0x48, the same code
// that Up gives.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadEventTest,
    ::testing::Values(
        ReadCase{pc::CharKey('m'), 'M', false}, ReadCase{pc::CharKey('M'), 'M', false},
        ReadCase{pc::CharKey('z'), 'Z', false}, ReadCase{pc::CharKey(' '), ' ', false},
        ReadCase{pc::CharKey('~'), '~', false},
        ReadCase{pc::CharKey(0xE1), 0xE1, false},  // only a..z change
        ReadCase{pc::kEnter, 13, true}, ReadCase{pc::kEsc, 27, true},
        ReadCase{pc::kBackspace, 8, true}, ReadCase{pc::CharKey(pc::kKeyTab), 9, true},
        ReadCase{pc::CharKey(31), 31, true}, ReadCase{pc::kUp, 0x48, true},
        ReadCase{pc::kPgDn, 0x51, true}, ReadCase{pc::ExtKey(pc::kScanF1), 0x3B, true},
        // A second code that is a lower-case letter is upper-cased.
        ReadCase{pc::ExtKey(0x68), 0x48, true}, ReadCase{pc::ExtKey(0x7A), 0x5A, true}));

class EventLoopTest : public VirtualMachineTest {};

// The first call discards a and b, waits for c and returns C. The second discards the Up key left
// waiting and returns D, so no key remains.
TEST_F(EventLoopTest, ReadEventDropsKeysTypedAheadButNeverMergesTwoKeys) {
  Vm().TypeAhead("ab");
  Vm().Type("c");
  Vm().TypeAhead(pc::kUp);  // waiting already as c is read
  Vm().Type("d");
  Event ev;
  ReadEvent(ev);
  EXPECT_EQ(ev.code, 'C');
  EXPECT_FALSE(ev.special) << "the key waiting behind c is not taken as its second code";
  ReadEvent(ev);
  EXPECT_EQ(ev.code, 'D');
  EXPECT_FALSE(ev.special);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

class RunMenuTest : public VirtualMachineTest {
 protected:
  RunMenuTest() : bar_(24) {
    bar_.SetVisible(1);
    bar_.SetActive(1);
  }
  // Runs the menu on the bar: the command chosen.
  template <typename Command, std::size_t N>
  Command Run(const Menu<Command, N>& menu) {
    return RunMenu(view_, bar_, menu);
  }
  MenuBar bar_;
  SpyView view_;
};

TEST_F(RunMenuTest, HotLetterEndsTheLoopUnseenByTheMainView) {
  Vm().Type("m");
  EXPECT_EQ(Run(kMainMenu), MainCommand::kMark);
  EXPECT_TRUE(view_.seen.empty());
  EXPECT_EQ(Text(2, 24, 9), "   File  ") << "the bar is drawn";
}

// Enter and Esc do not end the loop; they reach the view like any other key. Up carries 0x48,
// which is also the letter H, so the special flag is what tells the two apart.
TEST_F(RunMenuTest, OtherKeysGoToTheMainViewWhileTheMenuWaits) {
  Vm().Type("x");
  Vm().Type(pc::kUp);
  Vm().Type(pc::kEnter);
  Vm().Type(pc::kEsc);
  Vm().Type("B");
  EXPECT_EQ(Run(kMainMenu), MainCommand::kBye);
  ASSERT_EQ(view_.seen.size(), 4u);
  const std::uint8_t codes[] = {'X', 0x48, 13, 27};
  const bool special[] = {false, true, true, true};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(view_.seen[i].kind, EventKind::kKey) << i;
    EXPECT_EQ(view_.seen[i].code, codes[i]) << i;
    EXPECT_EQ(view_.seen[i].special, special[i]) << i;
  }
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

// The same bar serves both runs. If it still held the choice made in the first, the second would
// return at once, without passing R to the view or waiting for t.
TEST_F(RunMenuTest, SubmenuIsDrawnAtOnceAndAStaleChoiceIsCleared) {
  Vm().Type("r");
  EXPECT_EQ(Run(kMainMenu), MainCommand::kRead);
  Vm().Type("r");  // not an item of the submenu
  Vm().Type("t");
  EXPECT_EQ(Run(kReadMenu), ReadCommand::kNextTaggedSpell);
  EXPECT_EQ(Text(15, 24, 10), "Next spell");
  EXPECT_EQ(AttrAt(15, 24), 0x14);
  EXPECT_EQ(Text(2, 24, 5), "     ") << "the whole row was cleared before the new line";
  ASSERT_EQ(view_.seen.size(), 1u);
  EXPECT_EQ(view_.seen[0].code, 'R');
}

// Down, Down, Up leaves the bar on row 2, where Enter tags the second record. That row is screen
// row 4 + 2 = 6, and the marks begin in column 19, just inside the frame.
TEST_F(EventLoopTest, MainSpellListScrollsAndTagsWhileTheMenuWaits) {
  SpellList spells;
  for (const char* name : {"Fireball", "Magic Missile", "Sleep"}) {
    SpellRecord r;
    r.SetName(name);
    spells.AddRecord(r);
  }
  TagList main_window(18, 4, 62, 23);
  main_window.SetList(&spells);
  ActivateView(main_window);
  MenuBar bar(24);
  bar.SetVisible(1);
  bar.SetActive(1);
  Vm().Type(pc::kDown);
  Vm().Type(pc::kDown);
  Vm().Type(pc::kUp);  // the letter H: no item of the bar
  Vm().Type(pc::kEnter);
  Vm().Type("q");  // not a hot letter: ignored by the list
  Vm().Type("p");
  EXPECT_EQ(RunMenu(main_window, bar, kMainMenu), MainCommand::kPurge);
  EXPECT_EQ(main_window.GetBarRow(), 2);
  std::vector<bool> tags;
  // IsTagged answers for the record at the list's current position, so the loop walks that
  // position through the whole list.
  for (spells.GoFirst(); !spells.AtEnd(); spells.GoNext()) tags.push_back(spells.IsTagged());
  EXPECT_EQ(tags, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(GetDisplay().At(19, 6).ch, 0xAF) << "the tagged spell shows its marks";
  DeactivateView(main_window);
}

class ViewSwitchTest : public VirtualMachineTest {
 protected:
  // Fills the screen with a repeating alphabet, so that cells restored to the wrong place show up.
  // Even a shift of one row is noticed, because 80 columns leave 2 when divided by 26.
  void Pattern() {
    auto& cells = GetDisplay().Cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i] = pc::Cell{static_cast<std::uint8_t>('a' + i % 26), 0x02};
    }
  }
};

TEST_F(ViewSwitchTest, ActivateShowsWithDoubleFrameDeactivateRestores) {
  Pattern();
  const auto before = GetDisplay().Cells();
  Window w(10, 5, 30, 9);
  ActivateView(w);
  EXPECT_EQ(GetDisplay().At(10, 5).ch, 0xC9) << "double frame";
  EXPECT_EQ(GetDisplay().At(20, 7).ch, ' ');
  EXPECT_EQ(GetDisplay().At(20, 7).attr, 0x1F);
  // This call must also leave the saved background alone: if it saved the screen again, it could
  // keep the window's own cells, and the comparison after DeactivateView would fail.
  ActivateView(w);  // a second Show reports a status, which is dropped
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kOk);
  DeactivateView(w);
  EXPECT_EQ(GetDisplay().Cells(), before);
  w.Draw();
  EXPECT_EQ(GetDisplay().At(10, 5).ch, 0xDA) << "single frame once inactive";
}

// Unlike ActivateView, DeactivateView leaves the status in the view for the caller to take.
TEST_F(ViewSwitchTest, DeactivateOfAHiddenViewReportsNothingSaved) {
  Window w(10, 5, 30, 9);
  DeactivateView(w);
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kNothingSaved);
}

}  // namespace
}  // namespace grimwell
