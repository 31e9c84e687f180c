/*
 * Exercises the plain Window: its rectangle check, its frames and colours, and the saving and
 * restoring of the screen under it. Show stores the background in memory counted by pc::TheMemory
 * and then draws if the window is visible; Hide puts the background back and frees it. The tests
 * therefore compare both the display cells and the memory in use. Results come through TakeStatus,
 * which is read right after the calls it is meant to judge.
 */
#include "ui/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/memory.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

class WindowTest : public VirtualMachineTest {
 protected:
  // The letter repeats every 26 cells and the attribute every 7, so a pair recurs only after 182
  // cells. A background put back one column or one row off is thus noticed.
  void Pattern() {
    auto& cells = GetDisplay().Cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i] =
          pc::Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 7)};
    }
  }
};

struct RectCase {
  std::int16_t x1, y1, x2, y2;
  ViewStatus status;
};

class WindowRectTest : public WindowTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(WindowRectTest, ConstructorChecksTheRectangle) {
  const RectCase& c = GetParam();
  Window w(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(w.TakeStatus(), c.status);
  // Reading the status also clears it, so a second read gives kOk even after a refused rectangle.
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kOk);
  std::int16_t x1, y1, x2, y2;
  // The bounds are kept as given, even when the rectangle was refused.
  w.GetBounds(x1, y1, x2, y2);
  EXPECT_EQ(x1, c.x1);
  EXPECT_EQ(y1, c.y1);
  EXPECT_EQ(x2, c.x2);
  EXPECT_EQ(y2, c.y2);
}

// The accepted cases are the extremes: the full 80 by 25 screen and a box of two by two cells.
// Each refused case breaks a limit: coordinates start at 1, end at 80 and 25, and the second
// corner must lie strictly right of and below the first.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, WindowRectTest,
    ::testing::Values(RectCase{1, 1, 80, 25, ViewStatus::kOk},
                      RectCase{10, 10, 11, 11, ViewStatus::kOk},
                      RectCase{0, 5, 10, 9, ViewStatus::kBadRectOrListNoMemory},
                      RectCase{5, 5, 5, 9, ViewStatus::kBadRectOrListNoMemory},
                      RectCase{5, 5, 10, 5, ViewStatus::kBadRectOrListNoMemory},
                      RectCase{5, 0, 10, 9, ViewStatus::kBadRectOrListNoMemory},
                      RectCase{1, 1, 81, 25, ViewStatus::kBadRectOrListNoMemory},
                      RectCase{1, 1, 80, 26, ViewStatus::kBadRectOrListNoMemory},
                      RectCase{10, 5, 4, 9, ViewStatus::kBadRectOrListNoMemory}));

TEST_F(WindowTest, ShowSavesBeneathAndDrawsTheBoxHideRestoresIt) {
  Pattern();
  const auto before = GetDisplay().Cells();
  Window w(10, 5, 30, 9);
  w.SetTitle("Spells");
  w.SetFrameColour(0x4E);
  w.SetTextColour(0x4F);
  w.SetVisible(1);
  w.SetActive(1);
  w.Show();
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kOk);
  EXPECT_EQ(pc::TheMemory().Used(), SaveSize(10, 5, 30, 9));
  EXPECT_EQ(Text(10, 5, 1), "╔");
  // With its brackets the title takes 8 of the 21 cells in the top edge. That leaves 13, split as
  // 7 on the left and 6 on the right.
  EXPECT_EQ(Text(17, 5, 8), "╡Spells╞");
  EXPECT_EQ(Text(30, 9, 1), "╝");
  // The interior is filled in the frame colour, not the text colour.
  EXPECT_EQ(Text(11, 6, 19), std::string(19, ' '));
  EXPECT_EQ(AttrAt(11, 6), 0x4E);
  EXPECT_EQ(AttrAt(29, 8), 0x4E);

  w.Hide();
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kOk);
  EXPECT_EQ(GetDisplay().Cells(), before);
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

TEST_F(WindowTest, ShowOfAnInvisibleWindowSavesButDrawsNothing) {
  Pattern();
  const auto before = GetDisplay().Cells();
  Window w(1, 1, 80, 25);
  w.Show();
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kOk);
  EXPECT_EQ(GetDisplay().Cells(), before);
  // Show changed nothing on screen, so without this text the comparison after Hide would pass even
  // if Hide restored nothing.
  WriteAt(5, 5, 0x70, "scribbled over");
  w.Hide();
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(WindowTest, ShowAndHideMustAlternate) {
  Pattern();
  const auto before = GetDisplay().Cells();
  Window w(20, 10, 40, 15);
  w.SetVisible(1);
  w.Show();
  w.Show();  // keeps the first background, still draws
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kAlreadySavedOrListNoCurrent);
  // The size of a single background shows that the second Show did not store another.
  EXPECT_EQ(pc::TheMemory().Used(), SaveSize(20, 10, 40, 15));
  w.Hide();
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kOk);
  EXPECT_EQ(GetDisplay().Cells(), before);  // what lay beneath the first Show
  w.Hide();
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kNothingSaved);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(WindowTest, TooLittleMemoryStillDrawsTheBoxButSavesNothing) {
  Pattern();
  const std::int32_t need = SaveSize(20, 10, 40, 15);
  // One byte short is enough for the save to fail, and nothing may stay allocated after it.
  pc::TheMemory().SetBudget(need - 1);
  Window w(20, 10, 40, 15);
  w.SetVisible(1);
  w.Show();
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kNoMemory);
  EXPECT_EQ(pc::TheMemory().Used(), 0);
  EXPECT_EQ(Text(20, 10, 1), "┌");
  // With no background stored, Hide has nothing to put back; it reports this and leaves the screen
  // as it is.
  w.Hide();
  EXPECT_EQ(w.TakeStatus(), ViewStatus::kNothingSaved);
  EXPECT_EQ(Text(20, 10, 1), "┌");  // the box stays on screen

  pc::TheMemory().SetBudget(need);
  Window fits(20, 10, 40, 15);
  fits.Show();
  EXPECT_EQ(fits.TakeStatus(), ViewStatus::kOk);
  // A budget of exactly the needed size is accepted and used up, leaving no free block at all.
  EXPECT_EQ(pc::TheMemory().LargestFreeBlock(), 0);
}

TEST_F(WindowTest, DoneFreesTheBackgroundWithoutRestoringTheScreen) {
  {
    // The window is destroyed at the end of this block without a Hide, so the checks after it see
    // what destruction alone does.
    auto w = std::make_unique<Window>(5, 5, 15, 8);
    w->SetVisible(1);
    w->Show();
    EXPECT_GT(pc::TheMemory().Used(), 0);
  }
  EXPECT_EQ(pc::TheMemory().Used(), 0);
  EXPECT_EQ(Text(5, 5, 1), "┌");
}

TEST_F(WindowTest, SetActiveChoosesTheFrameOnlyForZeroAndOne) {
  Window w(1, 1, 10, 4);
  // Draw is called directly and paints although SetVisible was never called; in the plain window
  // only Show depends on that flag.
  w.Draw();
  EXPECT_EQ(Text(1, 1, 2), "┌─");
  w.SetActive(1);
  w.Draw();
  EXPECT_EQ(Text(1, 1, 2), "╔═");
  // A value other than 0 or 1 leaves the frame as it was, here still the double one.
  w.SetActive(2);
  w.Draw();
  EXPECT_EQ(Text(1, 1, 2), "╔═");
  w.SetActive(0);
  w.Draw();
  EXPECT_EQ(Text(1, 1, 2), "┌─");
}

TEST_F(WindowTest, DrawLeavesTheInteriorAndClearBlanksItInTheTextColour) {
  Pattern();
  Window w(3, 3, 8, 6);
  EXPECT_EQ(w.GetTextColour(), 0x1F);
  // The window is columns 3 to 8 and rows 3 to 6, so (4, 4) is the first interior cell. The
  // pattern there must survive Draw, which paints only the frame.
  const auto inside = GetDisplay().At(4, 4);
  w.Draw();
  EXPECT_EQ(GetDisplay().At(4, 4), inside);
  EXPECT_EQ(AttrAt(3, 3), 0x1F);
  w.SetTextColour(0x2A);
  w.Clear();
  for (int row = 4; row <= 5; ++row) {
    EXPECT_EQ(Text(4, row, 4), "    ");
    for (int col = 4; col <= 7; ++col) EXPECT_EQ(AttrAt(col, row), 0x2A);
  }
  EXPECT_EQ(Text(3, 3, 1), "┌");
  EXPECT_EQ(Text(8, 4, 1), "│");
}

TEST_F(WindowTest, APlainWindowIgnoresEvents) {
  Window w(1, 1, 10, 5);
  w.SetVisible(1);
  w.SetActive(1);
  const auto before = GetDisplay().Cells();
  Event ev{EventKind::kKey, 0, 0x50, true};
  w.HandleEvent(ev);
  EXPECT_EQ(ev.kind, EventKind::kKey);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

}  // namespace
}  // namespace grimwell
