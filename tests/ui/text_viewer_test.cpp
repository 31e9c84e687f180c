/*
 * Runs a TextViewer over a StringList and reads the result from the screen: how lines are cut and
 * placed, how far scrolling goes, which events are taken and what Hide restores. Fill supplies
 * numbered lines, so the text on the first interior row tells which line is at the top. Open sets
 * the colours, list and flags but does not draw; each test calls Show or Draw itself. Scrolling by
 * direct calls is followed by Draw, whereas HandleEvent is expected to repaint on its own.
 */
#include "ui/text_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/string_list.h"
#include "pc/keys.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

Event Key(std::uint8_t code, bool special = true) {
  return Event{EventKind::kKey, 0, code, special};
}

class TextViewerTest : public VirtualMachineTest {
 protected:
  void Fill(int n) {
    for (int i = 1; i <= n; ++i) lines_.AddString("Line " + std::to_string(i));
  }
  // The reader window's shape: 18 interior rows, from row 4 to 21.
  void Open(TextViewer& v) {
    v.SetTextColour(0x0E);
    v.SetFrameColour(0x0E);
    v.SetList(&lines_);
    v.SetVisible(1);
    v.SetActive(1);
  }
  // The viewer is given only the address of this list and moves its cursor while drawing, which is
  // why some tests can read the cursor afterwards.
  StringList lines_;
};

TEST_F(TextViewerTest, DrawsPlainLinesFromTheMarginCutToTheInterior) {
  lines_.AddString("short");
  lines_.AddString(std::string(30, 'x'));
  TextViewer v(10, 5, 30, 9);
  Open(v);
  v.SetMargin(3);
  // TakeStatus here covers the whole set-up, so a refused list or margin stops the test before the
  // screen is compared.
  ASSERT_EQ(v.TakeStatus(), ViewStatus::kOk);
  v.Show();
  EXPECT_EQ(Text(10, 6, 21), "║  short            ║");
  // 30 - 10 - 3 = 17 characters from column 13.
  EXPECT_EQ(Text(11, 7, 19), "  " + std::string(17, 'x'));
  EXPECT_EQ(Text(30, 7, 1), "║");
  // The rows below the last line stay blank in the text colour.
  EXPECT_EQ(Text(11, 8, 19), std::string(19, ' '));
  EXPECT_EQ(AttrAt(11, 8), 0x0E);
  EXPECT_EQ(AttrAt(13, 6), 0x0E);
}

TEST_F(TextViewerTest, MarkupLinesIgnoreTheMarginAndUseTheWholeInterior) {
  lines_.AddString("~E+~Fire~E-~ball");
  lines_.AddString("~C~Mid");
  // With margin 4 this line starts at column 10 + 4 = 14 and has 30 - 10 - 4 = 16 cells, so its
  // last letter is cut off.
  lines_.AddString("plain ~E+~ tildes");
  TextViewer v(10, 5, 30, 9);
  Open(v);
  v.SetMargin(4);
  v.Show();
  // The tags take up no cells: "Fire" fills columns 11 to 14 in 0x0F and "ball" follows directly
  // from 15 in 0x07. Neither part uses the 0x0E set by Open.
  EXPECT_EQ(Text(11, 6, 8), "Fireball");
  EXPECT_EQ(AttrAt(11, 6), 0x0F);
  EXPECT_EQ(AttrAt(15, 6), 0x07);
  // Interior 11..29, width 19: col = 9 - 1 + 1 = 9, screen column 19.
  EXPECT_EQ(Text(18, 7, 5), " Mid ");
  // A line that does not begin with a tilde shows its tildes.
  EXPECT_EQ(Text(14, 8, 16), "plain ~E+~ tilde");
}

TEST_F(TextViewerTest, NothingIsDrawnWithoutAListOrWhileInactiveOrHidden) {
  TextViewer v(10, 5, 30, 9);
  v.SetVisible(1);
  v.SetActive(1);
  v.Draw();  // no list attached yet
  EXPECT_EQ(Text(10, 5, 1), " ");
  v.SetList(&lines_);
  EXPECT_EQ(v.TakeStatus(), ViewStatus::kAlreadySavedOrListNoCurrent);  // the empty list's own -2
  v.Show();
  EXPECT_EQ(Text(11, 6, 3), "   ");  // the box drawn by Show stays empty
  EXPECT_EQ(Text(10, 5, 1), "╔");

  Fill(3);
  // The list is attached again now that it has lines, and this time the status is kOk.
  v.SetList(&lines_);
  EXPECT_EQ(v.TakeStatus(), ViewStatus::kOk);
  v.SetActive(0);
  // The flags are cleared one at a time, so each is shown to stop Draw alone. The final Draw, with
  // both set, proves that the list was ready all along.
  v.Draw();
  EXPECT_EQ(Text(11, 6, 6), "      ");
  v.SetActive(1);
  v.SetVisible(0);
  v.Draw();
  EXPECT_EQ(Text(11, 6, 6), "      ");
  v.SetVisible(1);
  v.Draw();
  EXPECT_EQ(Text(11, 6, 6), "Line 1");
}

TEST_F(TextViewerTest, ScrollsUntilTheLastLineStandsOnTheFirstRow) {
  Fill(3);
  TextViewer v(3, 3, 78, 22);
  Open(v);
  v.Show();
  v.LineDown();
  v.LineDown();
  v.Draw();
  EXPECT_EQ(Text(4, 4, 6), "Line 3");
  EXPECT_EQ(Text(4, 5, 6), "      ");
  v.LineDown();
  v.Draw();
  EXPECT_EQ(Text(4, 4, 6), "Line 3");
  v.LineUp();
  v.Draw();
  EXPECT_EQ(Text(4, 4, 6), "Line 2");
  EXPECT_EQ(Text(4, 5, 6), "Line 3");
  // The cursor is left after the last line drawn.
  EXPECT_TRUE(lines_.AtEnd());
}

TEST_F(TextViewerTest, PagesMoveByTheInteriorHeight) {
  Fill(40);
  // Rows 3 and 22 are the frame, which leaves rows 4 to 21, a page of 18 lines.
  TextViewer v(3, 3, 78, 22);
  Open(v);
  v.Show();
  EXPECT_EQ(lines_.CurrentString(), "Line 19");  // cursor after the 18 lines drawn
  v.PageDown();
  v.Draw();
  EXPECT_EQ(Text(4, 4, 7), "Line 19");
  EXPECT_EQ(Text(4, 21, 7), "Line 36");
  // The top goes from 19 to 37 although only four lines are left; a page down does not stop early
  // to keep the window full.
  v.PageDown();
  v.Draw();
  EXPECT_EQ(Text(4, 4, 7), "Line 37");
  EXPECT_EQ(Text(4, 7, 7), "Line 40");
  v.PageUp();
  v.PageUp();
  // From 37 two pages up lead to 19 and then 1. The third has nowhere to go and must stop at the
  // first line.
  v.PageUp();
  v.Draw();
  EXPECT_EQ(Text(4, 4, 7), "Line 1 ");
}

TEST_F(TextViewerTest, SwallowsEverySpecialKeyItSees) {
  Fill(30);
  TextViewer v(3, 3, 78, 22);
  Open(v);
  v.Show();
  struct KeyCase {
    std::uint8_t code;
    bool special;
    EventKind kind;
    const char* top;
  };
  const std::vector<KeyCase> cases = {
      {pc::kScanDown, true, EventKind::kHandled, "Line 2 "},
      {pc::kScanPgDn, true, EventKind::kHandled, "Line 20"},
      {pc::kScanUp, true, EventKind::kHandled, "Line 19"},
      {pc::kScanPgUp, true, EventKind::kHandled, "Line 1 "},
      {pc::kKeyEnter, true, EventKind::kHandled, "Line 1 "},
      {pc::kKeyEsc, true, EventKind::kHandled, "Line 1 "},
      {pc::kScanLeft, true, EventKind::kHandled, "Line 1 "},
      {'P', false, EventKind::kKey, "Line 1 "},  // the letter P is not the Down key
  };
  for (const auto& c : cases) {
    Event ev = Key(c.code, c.special);
    v.HandleEvent(ev);
    EXPECT_EQ(ev.kind, c.kind) << int{c.code};
    EXPECT_EQ(Text(4, 4, 7), c.top) << int{c.code};
  }
}

TEST_F(TextViewerTest, EventsForAnotherViewOrAnInactiveViewerPassUntouched) {
  Fill(30);
  TextViewer v(3, 3, 78, 22);
  Open(v);
  v.Show();
  // The second field names the view an event is meant for. With 7 there the viewer leaves it
  // alone, while the 0 that Key fills in is accepted.
  Event other{EventKind::kKey, 7, pc::kScanDown, true};
  v.HandleEvent(other);
  EXPECT_EQ(other.kind, EventKind::kKey);
  Event chosen{EventKind::kChosen, 0, pc::kScanDown, true};
  v.HandleEvent(chosen);
  EXPECT_EQ(chosen.kind, EventKind::kChosen);
  v.SetActive(0);
  Event down = Key(pc::kScanDown);
  v.HandleEvent(down);
  EXPECT_EQ(down.kind, EventKind::kKey);
  v.SetActive(1);
  v.Draw();
  EXPECT_EQ(Text(4, 4, 7), "Line 1 ");
}

TEST_F(TextViewerTest, SetMarginRefusesValuesOutsideTheWindow) {
  TextViewer v(3, 3, 78, 22);
  struct MarginCase {
    std::int16_t m;
    ViewStatus status;
  };
  // For a window whose right edge is column 78, the accepted margins are 1 to 77. The valid 2
  // comes last on purpose: the check after the loop relies on it still being in force.
  for (const auto& c : std::vector<MarginCase>{{0, ViewStatus::kBadMargin},
                                               {-1, ViewStatus::kBadMargin},
                                               {78, ViewStatus::kBadMargin},
                                               {1, ViewStatus::kOk},
                                               {77, ViewStatus::kOk},
                                               {2, ViewStatus::kOk}}) {
    v.SetMargin(c.m);
    EXPECT_EQ(v.TakeStatus(), c.status) << c.m;
  }
  // The last accepted margin holds after a refused one.
  v.SetMargin(99);
  EXPECT_EQ(v.TakeStatus(), ViewStatus::kBadMargin);
  lines_.AddString("text");
  Open(v);
  v.Show();
  // Margin 2 puts the text at column 3 + 2 = 5, so column 4 stays blank.
  EXPECT_EQ(Text(4, 4, 5), " text");
}

TEST_F(TextViewerTest, HideGivesBackTheScreenBeneath) {
  // Row 10 is filled across the full width, so it lies both under the window and on either side of
  // it.
  WriteAt(1, 10, 0x1F, std::string(80, '#'));
  const auto before = GetDisplay().Cells();
  Fill(5);
  TextViewer v(3, 3, 78, 22);
  Open(v);
  v.Show();
  EXPECT_EQ(Text(3, 10, 3), "║  ");
  v.Hide();
  EXPECT_EQ(v.TakeStatus(), ViewStatus::kOk);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

}  // namespace
}  // namespace grimwell
