/*
 * Checks the text screen's drawing routines by calling them and reading the virtual display's
 * cells back. Coordinates start at 1, and the cells form one run of 80 by 25, so text and
 * attributes that pass column 80 continue in the next row while anything outside the run is
 * dropped. Many tests first fill the screen or copy its cells, then compare, to show that nothing
 * else changed. The later tests cover saved rectangles, the cursor, fonts and colours with and
 * without a VGA, sound and mode changes.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

class ScreenTest : public VirtualMachineTest {
 protected:
  // Gives the raw byte and attribute. Text returns box characters as UTF-8 instead, so code page
  // bytes are compared through this.
  pc::Cell CellAt(int col, int row) { return GetDisplay().At(col, row); }
  // Fills the whole screen with a recognisable pattern.
  void Pattern() {
    // The reference matters: a copy would leave the display itself unchanged.
    auto& cells = GetDisplay().Cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The periods 26 and 251 share no factor, so a pair of character and attribute would repeat
      // only after 6526 cells. The screen has 2000, so each cell is unique and one moved to a
      // wrong place is noticed.
      cells[i] =
          pc::Cell{static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 251)};
    }
  }
};

TEST_F(ScreenTest, SizeIsTheTextModeScreen) {
  EXPECT_EQ(ScreenRows(), 25);
  EXPECT_EQ(ScreenCols(), 80);
}

TEST_F(ScreenTest, WriteAtStoresCharactersAndAttributeAndRunsOnIntoTheNextRow) {
  // W and X fill columns 79 and 80 of row 3; Y and Z go on in columns 1 and 2 of row 4.
  WriteAt(79, 3, 0x1E, "WXYZ");
  EXPECT_EQ(Text(79, 3, 2), "WX");
  EXPECT_EQ(Text(1, 4, 2), "YZ");
  EXPECT_EQ(AttrAt(79, 3), 0x1E);
  EXPECT_EQ(AttrAt(2, 4), 0x1E);
  EXPECT_EQ(Text(3, 4, 1), " ");
  EXPECT_EQ(AttrAt(3, 4), 0x07);
}

TEST_F(ScreenTest, WriteAtKeepsCodePageBytesAndWritesNothingForAnEmptyString) {
  WriteAt(10, 10, 0x4F, "\xAF\xB1\xAE");
  EXPECT_EQ(CellAt(10, 10).ch, 0xAF);
  EXPECT_EQ(CellAt(11, 10).ch, 0xB1);
  EXPECT_EQ(CellAt(12, 10).ch, 0xAE);
  const auto before = GetDisplay().Cells();
  WriteAt(5, 5, 0x70, "");
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ScreenTest, WriteAtUsesOnlyTheLowBytesOfColumnAndRow) {
  // 263 and 514 keep only their low bytes, 7 and 2.
  WriteAt(256 + 7, 512 + 2, 0x21, "ab");
  EXPECT_EQ(Text(7, 2, 2), "ab");
  EXPECT_EQ(AttrAt(8, 2), 0x21);
}

TEST_F(ScreenTest, CellsBeyondTheBufferAreNotWritten) {
  // Starts in the last cell: one character lands, the rest would lie past it.
  WriteAt(80, 25, 0x31, "xyz");
  EXPECT_EQ(Text(80, 25, 1), "x");
  // Row 0 lies before the buffer: only the part that reaches row 1 lands.
  WriteAt(79, 0, 0x31, "abcd");
  EXPECT_EQ(Text(1, 1, 3), "cd ");
  const auto before = GetDisplay().Cells();
  WriteAt(1, 30, 0x31, "nothing");
  FillRect(1, 26, 80, 30, 0x44);
  // PaintAttr takes the row first, then the two columns, unlike WriteAt and FillRect, which start
  // with the column.
  PaintAttr(40, 1, 80, 0x44);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ScreenTest, FillRectBlanksExactlyTheRectangleAfterOneRetrace) {
  Pattern();
  const auto before = GetDisplay().Cells();
  // The counter is compared with its value just before the call, so retraces waited for earlier do
  // not matter.
  const int retraces = Vm().retraces;
  FillRect(3, 2, 5, 4, 0x5A);
  EXPECT_EQ(Vm().retraces, retraces + 1);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool inside = col >= 3 && col <= 5 && row >= 2 && row <= 4;
      const auto expected = inside ? pc::Cell{' ', 0x5A} : before[(row - 1) * 80 + col - 1];
      ASSERT_EQ(CellAt(col, row), expected) << "col " << col << " row " << row;
    }
  }
}

TEST_F(ScreenTest, FillRectOfAnEmptyRectangleChangesNothing) {
  Pattern();
  const auto before = GetDisplay().Cells();
  // The first rectangle has its right column before its left one, the second its bottom row above
  // its top one.
  FillRect(10, 5, 9, 8, 0x11);
  FillRect(10, 5, 12, 4, 0x11);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ScreenTest, PaintAttrChangesAttributesOnlyAndRunsOverTheRowEnd) {
  WriteAt(77, 7, 0x07, "abcdef");
  // Columns 81 and 82 of row 7 are columns 1 and 2 of row 8.
  PaintAttr(7, 78, 82, 0x78);
  EXPECT_EQ(AttrAt(77, 7), 0x07);
  for (int col = 78; col <= 80; ++col) EXPECT_EQ(AttrAt(col, 7), 0x78);
  EXPECT_EQ(AttrAt(1, 8), 0x78);
  EXPECT_EQ(AttrAt(2, 8), 0x78);
  EXPECT_EQ(AttrAt(3, 8), 0x07);
  EXPECT_EQ(Text(77, 7, 4), "abcd");
  EXPECT_EQ(Text(1, 8, 2), "ef");
}

TEST_F(ScreenTest, DrawFrameDrawsEveryRoleAndLeavesTheInterior) {
  Pattern();
  const auto before = GetDisplay().Cells();
  DrawFrame("", kSingleFrame, 2, 3, 6, 6, 0x1F);
  EXPECT_EQ(Text(2, 3, 5), "┌───┐");
  EXPECT_EQ(Text(2, 4, 1), "│");
  EXPECT_EQ(Text(6, 5, 1), "│");
  EXPECT_EQ(Text(2, 6, 5), "└───┘");
  // The interior still holds the pattern: DrawFrame draws the border only, and DrawBox is the one
  // that fills.
  for (int row = 4; row <= 5; ++row)
    for (int col = 3; col <= 5; ++col)
      EXPECT_EQ(CellAt(col, row), before[(row - 1) * 80 + col - 1]);
  EXPECT_EQ(AttrAt(2, 3), 0x1F);
  EXPECT_EQ(AttrAt(6, 6), 0x1F);

  DrawFrame("", kDoubleFrame, 10, 10, 13, 12, 0x2E);
  EXPECT_EQ(Text(10, 10, 4), "╔══╗");
  EXPECT_EQ(Text(10, 11, 1), "║");
  EXPECT_EQ(Text(10, 12, 4), "╚══╝");
}

// With no room between the corners the horizontal or vertical runs are simply empty. The second
// frame has two rows only, and the blank row below it shows that no side was drawn past the
// bottom.
TEST_F(ScreenTest, FramesOfTwoCellsHaveCornersOnly) {
  DrawFrame("", kSingleFrame, 5, 5, 6, 9, 0x07);
  EXPECT_EQ(Text(5, 5, 2), "┌┐");
  EXPECT_EQ(Text(5, 9, 2), "└┘");
  EXPECT_EQ(Text(5, 7, 2), "││");
  DrawFrame("", kSingleFrame, 20, 5, 25, 6, 0x07);
  EXPECT_EQ(Text(20, 5, 6), "┌────┐");
  EXPECT_EQ(Text(20, 6, 6), "└────┘");
  EXPECT_EQ(Text(20, 7, 6), "      ");
}

struct TitleCase {
  int x1, x2;
  std::string title;
  // The column of the mark before the title. The title starts one column further right and the
  // closing mark follows it: with mark 37 and seven letters, that is column 45.
  int mark_col;  // 0: no title drawn
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << "frame " << c.x1 << ".." << c.x2 << " title \"" << c.title << "\"";
}

// Builds on ScreenTest for CellAt, and mixes in the parameter as a separate interface.
class FrameTitleTest : public ScreenTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(FrameTitleTest, TitleIsPlacedByHalvingToEven) {
  const TitleCase& c = GetParam();
  DrawFrame(c.title, kSingleFrame, static_cast<std::int16_t>(c.x1), 2,
            static_cast<std::int16_t>(c.x2), 8, 0x1F);
  std::string top;
  // Each cell is read by itself and appended, since a line character takes several bytes in UTF-8
  // and the string's size is not its width.
  for (int col = c.x1; col <= c.x2; ++col) top += Text(col, 2, 1);
  if (c.mark_col == 0) {
    std::string line = "┌";
    for (int col = c.x1 + 1; col < c.x2; ++col) line += "─";
    line += "┐";
    EXPECT_EQ(top, line);
  } else {
    EXPECT_EQ(Text(c.mark_col, 2, 1), "┤");
    // The title's first letter is compared as the byte stored in the cell.
    EXPECT_EQ(CellAt(c.mark_col + 1, 2).ch, static_cast<std::uint8_t>(c.title[0]));
    EXPECT_EQ(Text(c.mark_col + static_cast<int>(c.title.size()) + 1, 2, 1), "├");
    EXPECT_EQ(Text(c.x1, 2, 1), "┌");
    EXPECT_EQ(Text(c.x2, 2, 1), "┐");
    // The border line must still run up to the mark.
    EXPECT_EQ(Text(c.mark_col - 1, 2, 1), "─");
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, FrameTitleTest,
                         ::testing::Values(TitleCase{21, 60, "Spellbk", 37},  // H(39)=20, H(7)=4
                                           TitleCase{21, 60, "Spell", 39},    // H(5)=2
                                           TitleCase{1, 40, "Title", 19},     // H(39)=20
                                           TitleCase{1, 40, "Grim", 19},      // H(4)=2
                                           TitleCase{10, 20, "abcd", 13},     // L+2=6 < 8
                                           TitleCase{10, 20, "abcde", 13},    // L+2=7 < 8
                                           TitleCase{10, 20, "abcdef", 0},    // L+2=8, too long
                                           TitleCase{10, 20, "", 0}));

TEST_F(ScreenTest, DrawBoxFillsTheInteriorInTheFrameAttribute) {
  Pattern();
  // The title's mark follows the same halving: 30 + H(15) - H(3) = 30 + 8 - 2 = 36.
  DrawBox("Box", kDoubleFrame, 30, 5, 45, 9, 0x71);
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(Text(31, row, 14), std::string(14, ' '));
    for (int col = 31; col <= 44; ++col) ASSERT_EQ(AttrAt(col, row), 0x71);
  }
  EXPECT_EQ(Text(30, 5, 1), "╔");
  EXPECT_EQ(Text(36, 5, 5), "╡Box╞");
  EXPECT_EQ(Text(45, 9, 1), "╝");
}

TEST_F(ScreenTest, SaveRectLaysOutWidthHeightThenCellsRowByRow) {
  WriteAt(4, 2, 0x1A, "abc");
  WriteAt(4, 3, 0x2B, "def");
  // Two bytes for width and height, then a character and an attribute for each of the 3 x 2 cells:
  // 2 + 12 = 14.
  ASSERT_EQ(SaveSize(4, 2, 6, 3), 14);
  // The filler 0xEE occurs nowhere in the expected bytes, so a byte left unwritten shows up.
  std::vector<std::uint8_t> buf(14, 0xEE);
  SaveRect(4, 2, 6, 3, buf);
  const std::vector<std::uint8_t> expected = {3,    2,   'a',  0x1A, 'b',  0x1A, 'c',
                                              0x1A, 'd', 0x2B, 'e',  0x2B, 'f',  0x2B};
  EXPECT_EQ(buf, expected);

  // RestoreRect gets only a corner and takes the size from the buffer's first two bytes, so a
  // block can be put back somewhere else.
  RestoreRect(70, 20, buf);
  EXPECT_EQ(Text(70, 20, 3), "abc");
  EXPECT_EQ(Text(70, 21, 3), "def");
  EXPECT_EQ(AttrAt(72, 20), 0x1A);
  EXPECT_EQ(AttrAt(70, 21), 0x2B);
  EXPECT_EQ(Text(73, 20, 1), " ");
  EXPECT_EQ(Text(70, 22, 1), " ");
}

TEST_F(ScreenTest, SaveAndRestoreGiveBackTheScreenExactly) {
  Pattern();
  const auto before = GetDisplay().Cells();
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(SaveSize(10, 5, 50, 20)));
  // The save has to come before the box is drawn. The box covers exactly the saved rectangle, so
  // restoring it must give back every cell.
  SaveRect(10, 5, 50, 20, buf);
  DrawBox("Over", kDoubleFrame, 10, 5, 50, 20, 0x4E);
  RestoreRect(10, 5, buf);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ScreenTest, ASavedScreenOfNoRowsOrAnEmptyRectangleRestoresNothing) {
  Pattern();
  const auto before = GetDisplay().Cells();
  // A width of 5 with a height of 0: the two header bytes are the whole buffer, and no cell may be
  // read after them.
  const std::uint8_t no_rows[] = {5, 0};
  RestoreRect(1, 1, no_rows);
  EXPECT_EQ(GetDisplay().Cells(), before);

  std::vector<std::uint8_t> buf(64, 0xEE);
  SaveRect(10, 5, 7, 6, buf);  // x2 < x1
  // Saving an empty rectangle still writes a header of 0 x 0, which makes a later RestoreRect of
  // the same buffer harmless.
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  RestoreRect(1, 1, buf);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ScreenTest, ABufferTooShortForTheCellsKeepsAndRestoresNothing) {
  Pattern();
  const auto before = GetDisplay().Cells();
  // One byte short is enough for SaveRect to keep no cell at all. It writes a header of 0 x 0
  // instead, so the buffer does not announce cells it lacks.
  std::vector<std::uint8_t> buf(13, 0xEE);  // SaveSize(4, 2, 6, 3) is 14
  SaveRect(4, 2, 6, 3, buf);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(buf[2], 0xEE) << "no cell is written";
  const std::uint8_t cut_short[] = {3, 2, 'a', 0x1A, 'b', 0x1A};  // 3 x 2 announced, 2 cells given
  // The header calls for 14 bytes and the buffer has 6. Even the two cells that are present are
  // not drawn.
  RestoreRect(1, 1, cut_short);
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ScreenTest, ClearScreenUsesTheCurrentTextAttribute) {
  SetTextAttr(0x01);
  // The argument is the character to fill with; the colour comes from SetTextAttr, and clearing
  // leaves that setting as it was.
  ClearScreen(0xB1);
  for (const auto& cell : GetDisplay().Cells()) {
    ASSERT_EQ(cell.ch, 0xB1);
    ASSERT_EQ(cell.attr, 0x01);
  }
  EXPECT_EQ(TextAttr(), 0x01);
}

TEST_F(ScreenTest, HideThenShowCursorKeepsTheScanLines) {
  // The shape is set to known scan lines first, so that hiding and showing the cursor can be seen
  // to bring back these and not some default.
  GetDisplay().SetCursorShape(11, 12);
  HideCursor();
  EXPECT_FALSE(GetDisplay().CursorVisible());
  ShowCursor();
  EXPECT_TRUE(GetDisplay().CursorVisible());
  EXPECT_EQ(GetDisplay().CursorStart(), 11);
  EXPECT_EQ(GetDisplay().CursorEnd(), 12);
}

TEST_F(ScreenTest, FontAndPaletteAreLeftAloneWithoutAVga) {
  // The flag has to be off before the calls below, which are then expected to do nothing rather
  // than fail.
  Vm().vga = false;
  WriteAt(1, 1, 0x1F, "screen");
  const auto cells = GetDisplay().Cells();
  std::vector<std::uint8_t> font(4096, 0x55);
  LoadFont(font.data(), 0, 16, 0, 255);
  SetTextPalette();
  EXPECT_FALSE(IsVga());
  EXPECT_FALSE(GetDisplay().FontLoaded());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(GetDisplay().Dac()[i], pc::Display::DefaultDac(i));
  EXPECT_EQ(GetDisplay().Cells(), cells);
}

TEST_F(ScreenTest, OnAVgaTheTextPaletteGoesIntoTheFirstSixteenRegisters) {
  ASSERT_TRUE(IsVga());
  SetTextPalette();
  EXPECT_EQ(GetDisplay().Dac()[1], (pc::Rgb6{18, 28, 40}));
  EXPECT_EQ(GetDisplay().Dac()[7], (pc::Rgb6{44, 41, 38}));
  EXPECT_EQ(GetDisplay().Dac()[14], (pc::Rgb6{58, 48, 0}));
  EXPECT_EQ(GetDisplay().Dac()[15], (pc::Rgb6{53, 61, 53}));
  // Register 16 is the first one beyond the text palette and must keep its default.
  EXPECT_EQ(GetDisplay().Dac()[16], pc::Display::DefaultDac(16));
  SetDacColour(3, 1, 2, 3);
  EXPECT_EQ(GetDisplay().Dac()[3], (pc::Rgb6{1, 2, 3}));
}

TEST_F(ScreenTest, OnAVgaLoadFontLoadsTheWholeTableOrARangeOfCodes) {
  std::vector<std::uint8_t> font(4096);
  // Each character has 16 bytes, so i / 16 fills every glyph with its own code: byte 65 * 16 + 3
  // holds 65.
  for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<std::uint8_t>(i / 16);
  LoadFont(font.data(), 0, 16, 0, 255);
  ASSERT_TRUE(GetDisplay().FontLoaded());
  EXPECT_EQ(GetDisplay().Font()[0], 0);
  EXPECT_EQ(GetDisplay().Font()[65 * 16 + 3], 65);
  EXPECT_EQ(GetDisplay().Font()[255 * 16 + 15], 255);

  // Setting the mode drops the font loaded above. Otherwise the first byte of 'C' would still be
  // 67 and the check for 0 below would fail.
  SetVideoMode(pc::VideoMode::kText80x25);
  const std::uint8_t two[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  // With a range, the table begins with the glyph of the first code, not with code 0: byte 1 goes
  // to the top of 'A' and byte 32 to the bottom of 'B'.
  LoadFont(two, 0, 16, 'A', 'B');
  EXPECT_EQ(GetDisplay().Font()['A' * 16], 1);
  EXPECT_EQ(GetDisplay().Font()['B' * 16 + 15], 32);
  EXPECT_EQ(GetDisplay().Font()['C' * 16], 0);
}

TEST_F(ScreenTest, BeepIsThreeTones) {
  Beep();
  // All three tones arrive in one call, which Beeps counts as one beep. The size checks use ASSERT
  // because the lines after them index into the vectors.
  ASSERT_EQ(Vm().sounds.size(), 1u);
  const auto& tones = Vm().sounds[0];
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].hz, 1000);
  EXPECT_EQ(tones[0].ms, 25);
  EXPECT_EQ(tones[1].hz, 2500);
  EXPECT_EQ(tones[1].ms, 15);
  EXPECT_EQ(tones[2].hz, 1000);
  EXPECT_EQ(tones[2].ms, 25);
  EXPECT_EQ(Vm().Beeps(), 1);
}

TEST_F(ScreenTest, SetVideoModeClearsTheScreenAndTheLoadedColours) {
  WriteAt(1, 1, 0x4F, "text");
  SetTextPalette();
  SetVideoMode(pc::VideoMode::kGraphics320x200);
  EXPECT_EQ(GetDisplay().Mode(), pc::VideoMode::kGraphics320x200);
  // Back in text mode, the text and the palette from before must both be gone; switching modes
  // does not bring them back.
  SetVideoMode(pc::VideoMode::kText80x25);
  EXPECT_EQ(GetDisplay().Mode(), pc::VideoMode::kText80x25);
  EXPECT_EQ(Text(1, 1, 4), "    ");
  EXPECT_EQ(GetDisplay().Dac()[1], pc::Display::DefaultDac(1));
}

}  // namespace
}  // namespace grimwell
