/*
 * Drives a ChoiceList over a StringList and checks where the bar stands, what the screen shows,
 * and what events and statuses come back. The fixture owns the list, and each test attaches it to
 * its own view, moves the bar by direct calls or key events, then reads the result. Bar rows count
 * from 1 inside the frame while screen rows are absolute, so bar row r is painted on screen row y1
 * + r.
 */
#include "ui/choice_list.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/string_list.h"
#include "pc/keys.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

// Defaults to a special key, as the scan codes and Enter are; pass false for a plain character.
// The second field, the view id, stays 0.
Event Key(std::uint8_t code, bool special = true) {
  return Event{EventKind::kKey, 0, code, special};
}

class ChoiceListTest : public VirtualMachineTest {
 protected:
  // Numbers start at 1, so an entry's text gives its position: with Entry t on the first row, bar
  // row r holds Entry t + r - 1.
  void Fill(int n) {
    for (int i = 1; i <= n; ++i) entries_.AddString("Entry " + std::to_string(i));
  }
  void Open(ChoiceList& c) {
    c.SetTextColour(0x1F);
    c.SetList(&entries_);
    c.SetVisible(1);
    c.SetActive(1);
    c.Show();
  }
  // The entry under the bar, found through the list's cursor.
  ShortString UnderBar(ChoiceList& c) {
    // Syncing moves the list's own current position, so this helper changes entries_ as well as
    // reading it.
    c.SyncCursor();
    return entries_.CurrentString();
  }
  // Views get a pointer to this list. As a fixture member it outlives the view declared inside a
  // test body.
  StringList entries_;
};

// 18 interior rows, rows 5..22, as the main window has.
constexpr std::int16_t kX1 = 18, kY1 = 4, kX2 = 62, kY2 = 23;

TEST_F(ChoiceListTest, PagingAFewEntriesMovesTheBarToTheLastAndBack) {
  Fill(5);
  ChoiceList c(kX1, kY1, kX2, kY2);
  Open(c);
  c.PageDown();
  EXPECT_EQ(c.GetBarRow(), 5);
  EXPECT_EQ(UnderBar(c), "Entry 5");
  // The bar is already on the last entry, so a second page down must not push it into the empty
  // rows 6 to 18.
  c.PageDown();
  EXPECT_EQ(c.GetBarRow(), 5);
  c.PageUp();
  EXPECT_EQ(c.GetBarRow(), 1);
  EXPECT_EQ(c.GetTop(), entries_.GetHead());
}

TEST_F(ChoiceListTest, TheBarMovesFirstThenTheListScrolls) {
  Fill(30);
  ChoiceList c(kX1, kY1, kX2, kY2);
  Open(c);
  // The first 17 steps take the bar from row 1 to row 18, and the other 3 scroll. The top becomes
  // Entry 4 and the bar holds Entry 4 + 17 = 21.
  for (int i = 0; i < 20; ++i) c.LineDown();
  EXPECT_EQ(c.GetBarRow(), 18);
  EXPECT_EQ(UnderBar(c), "Entry 21");
  c.Draw();
  EXPECT_EQ(Text(kX1 + 2, kY1 + 1, 7), "Entry 4");
  EXPECT_EQ(Text(kX1 + 2, kY1 + 18, 8), "Entry 21");
  EXPECT_EQ(AttrAt(kX1 + 1, kY1 + 18), 0x78);

  // At the last entry, Down changes nothing.
  for (int i = 0; i < 20; ++i) c.LineDown();
  // Nine of the 20 steps get from Entry 21 to Entry 30 and the other 11 do nothing. The top is now
  // Entry 13, which is where 17 steps up bring the bar.
  EXPECT_EQ(UnderBar(c), "Entry 30");
  EXPECT_EQ(c.GetBarRow(), 18);
  // Up walks the bar back to the first row, then scrolls.
  for (int i = 0; i < 17; ++i) c.LineUp();
  EXPECT_EQ(c.GetBarRow(), 1);
  EXPECT_EQ(UnderBar(c), "Entry 13");
  c.LineUp();
  EXPECT_EQ(c.GetBarRow(), 1);
  EXPECT_EQ(UnderBar(c), "Entry 12");
  c.PageUp();
  EXPECT_EQ(UnderBar(c), "Entry 1");
  c.LineUp();
  EXPECT_EQ(UnderBar(c), "Entry 1");
}

TEST_F(ChoiceListTest, DrawShowsEntriesInsideABlankColumnAndPaintsTheBarRow) {
  entries_.AddString(std::string(50, 'a'));
  entries_.AddString("  two");
  ChoiceList c(10, 5, 30, 9);
  c.SetTextColour(0x30);
  c.SetFrameColour(0x31);
  c.SetList(&entries_);
  c.SetVisible(1);
  c.SetActive(1);
  c.Show();
  // x2_ - x1_ - 3 = 17 characters from column 12; columns 11 and 29 stay blank.
  EXPECT_EQ(Text(10, 6, 21), "║ " + std::string(17, 'a') + " ║");
  EXPECT_EQ(Text(10, 7, 21), "║   two             ║");
  for (int col = 11; col <= 29; ++col) {
    EXPECT_EQ(AttrAt(col, 6), 0x78) << col;
    EXPECT_EQ(AttrAt(col, 7), 0x30) << col;
  }
  EXPECT_EQ(AttrAt(10, 6), 0x31);
  EXPECT_EQ(AttrAt(30, 6), 0x31);
  c.LineDown();
  c.Draw();
  EXPECT_EQ(AttrAt(11, 6), 0x30);
  EXPECT_EQ(AttrAt(11, 7), 0x78);
}

TEST_F(ChoiceListTest, EnterChoosesTheEntryUnderTheBarWithoutRedrawing) {
  entries_.AddString("  Abjuration ");
  entries_.AddString("  Alteration ");
  ChoiceList c(10, 5, 40, 10);
  Open(c);
  ShortString chosen;
  c.GetChosenText(chosen);
  EXPECT_TRUE(chosen.empty());

  Event down = Key(pc::kScanDown);
  c.HandleEvent(down);
  EXPECT_EQ(down.kind, EventKind::kKey);
  // Screen row 7 is the row of the second entry, so a redraw caused by Enter would wipe this text
  // and the cell comparison below would fail.
  WriteAt(12, 7, 0x1F, "scribble");
  const auto before = GetDisplay().Cells();
  Event enter = Key(pc::kKeyEnter);
  c.HandleEvent(enter);
  EXPECT_EQ(enter.kind, EventKind::kChosen);
  c.GetChosenText(chosen);
  EXPECT_EQ(chosen, "  Alteration ");
  EXPECT_EQ(c.GetChosenText(), "  Alteration ");
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ChoiceListTest, OtherKeysLeaveTheEventAndTheBarAlone) {
  Fill(5);
  ChoiceList c(10, 5, 40, 12);
  Open(c);
  // The last key has the code of Enter, 13, but is not special, so it must count as a plain
  // character and choose nothing.
  for (const Event& e :
       {Key(pc::kKeyEsc), Key(pc::kScanLeft), Key(pc::kScanEnd), Key('P', false), Key(13, false)}) {
    Event ev = e;
    c.HandleEvent(ev);
    EXPECT_EQ(ev.kind, EventKind::kKey) << int{e.code};
    EXPECT_EQ(c.GetBarRow(), 1) << int{e.code};
  }
  EXPECT_TRUE(c.GetChosenText().empty());
}

TEST_F(ChoiceListTest, SetListPutsTheBarBackOnTheFirstRow) {
  Fill(5);
  ChoiceList c(10, 5, 40, 12);
  Open(c);
  c.LineDown();
  c.LineDown();
  EXPECT_EQ(c.GetBarRow(), 3);
  c.SetList(&entries_);
  EXPECT_EQ(c.TakeStatus(), ViewStatus::kOk);
  EXPECT_EQ(c.GetBarRow(), 1);
  EXPECT_EQ(UnderBar(c), "Entry 1");
}

TEST_F(ChoiceListTest, ABarBelowTheLastEntryLeavesNoStrayStatusInTheList) {
  Fill(5);
  ChoiceList c(10, 5, 40, 12);
  Open(c);
  c.PageDown();
  ASSERT_EQ(c.GetBarRow(), 5);
  // Two entries go while the view still holds its rows.
  entries_.GoFirst();
  entries_.GoNext();
  entries_.GoNext();
  entries_.DeleteToEnd();
  ASSERT_EQ(entries_.ReadStatus(), ListStatus::kOk);
  // Bar row 5 now points past the end of the shortened list. Syncing has to stop at the end and
  // leave no error behind, or the next SetList would pick it up as its own status.
  c.SyncCursor();
  EXPECT_TRUE(entries_.AtEnd());
  EXPECT_EQ(entries_.ReadStatus(), ListStatus::kOk);
  c.SetList(&entries_);
  EXPECT_EQ(c.TakeStatus(), ViewStatus::kOk);
}

TEST_F(ChoiceListTest, AnEmptyListReportsItsStatusAndDrawsNothing) {
  ChoiceList c(10, 5, 40, 12);
  c.SetList(&entries_);
  EXPECT_EQ(static_cast<int>(c.TakeStatus()), -2);
  EXPECT_EQ(entries_.ReadStatus(), ListStatus::kOk);  // the view took the list's status
  c.SetVisible(1);
  c.SetActive(1);
  c.Show();
  EXPECT_EQ(AttrAt(11, 6), 0x1F);  // no bar painted
  Event down = Key(pc::kScanDown);
  c.HandleEvent(down);
  EXPECT_EQ(c.GetBarRow(), 1);
}

}  // namespace
}  // namespace grimwell
