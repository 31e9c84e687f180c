/*
 * Draws markup lines on a virtual display and compares the characters and attributes that end up
 * in the cells. The table-driven test fills one row with dots, draws a single line over it and
 * reads the row back, so a skipped cell shows as a dot. A second test draws random lines into
 * random areas and checks only that the cells outside the area stay as they were. The length count
 * is tested by itself, as it needs no display.
 */
#include "ui/markup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

constexpr int kRow = 12;

struct MarkupCase {
  const char* name;
  // `left` and `right` are screen columns, but `col` counts from `left`, with 1 as the first cell:
  // left 10 and col 3 start the text in column 12.
  int left, right, col;
  // The attribute the line starts with. Codes in the text replace one half of it: from 0x1E, U+
  // gives 0x4E and U- gives 0x0E, the foreground staying as it was.
  std::uint8_t attr;
  std::string line;
  int from;            // first screen column of `expect`
  // Tabs count from the area's left column: with left 10, "a" fills place 1 and the tab moves on
  // to place 4, so "b" lands in column 13 with two dots between them.
  std::string expect;  // row text from `from` on; '.' marks a cell left untouched
  std::vector<std::pair<int, std::uint8_t>> attrs;  // (screen column, attribute)
};

// GoogleTest finds this overload through the namespace of MarkupCase; without it a failing case
// would be reported as the struct's raw bytes.
void PrintTo(const MarkupCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface is mixed in, rather than TestWithParam, because VirtualMachineTest already
// brings in GoogleTest's Test class.
class MarkupLineTest : public VirtualMachineTest,
                       public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(MarkupLineTest, DrawsTheVisibleTextWhereTheCodesSay) {
  const MarkupCase& c = GetParam();
  // No case draws with attribute 0x00, so a cell that still has it was not touched.
  WriteAt(1, kRow, 0x00, std::string(80, '.'));
  DrawMarkupLine(static_cast<std::uint8_t>(c.left), static_cast<std::uint8_t>(c.right),
                 static_cast<std::uint8_t>(c.col), kRow, c.attr, c.line);
  EXPECT_EQ(Text(c.from, kRow, static_cast<int>(c.expect.size())), c.expect);
  for (const auto& [col, attr] : c.attrs) {
    EXPECT_EQ(AttrAt(col, kRow), attr) << "column " << col;
  }
  // Nothing outside the row changes.
  EXPECT_EQ(Row(kRow - 1), std::string(80, ' '));
  EXPECT_EQ(Row(kRow + 1), std::string(80, ' '));
}

// Rows of dots mark the cells the line must leave alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, MarkupLineTest,
    ::testing::Values(
        MarkupCase{"CentreInAWideArea",
                   4,
                   77,
                   1,
                   0x1F,
                   "~C~HELLO",
                   37,
                   "..HELLO..",
                   {{38, 0x00}, {39, 0x1F}, {43, 0x1F}, {44, 0x00}}},
        MarkupCase{"CentreCountsTextBeforeTheCode",
                   1,
                   20,
                   1,
                   0x1F,
                   "ab~C~cd",
                   1,
                   "ab......cd.",
                   {{1, 0x1F}, {9, 0x1F}, {10, 0x1F}}},
        MarkupCase{"CentreOfAnOverwideLineStartsLeftAndIsCut",
                   1,
                   10,
                   1,
                   0x1F,
                   "~C~abcdefghijklmnopqrstuvwxyz",
                   1,
                   "abcdefghij..",
                   {{10, 0x1F}}},
        MarkupCase{"EmphasisSetsAbsoluteForegrounds",
                   1,
                   80,
                   1,
                   0x0E,
                   "~E+~Name~E-~: more",
                   1,
                   "Name: more.",
                   {{1, 0x0F}, {4, 0x0F}, {5, 0x07}, {10, 0x07}}},
        MarkupCase{"UnderlineSetsAbsoluteBackgrounds",
                   1,
                   80,
                   1,
                   0x1E,
                   "~U+~x~U-~y",
                   1,
                   "xy.",
                   {{1, 0x4E}, {2, 0x0E}}},
        MarkupCase{"TabGoesToTheNextMultipleOfFour",
                   10,
                   70,
                   1,
                   0x07,
                   "a~T~b",
                   10,
                   "a..b.",
                   {{10, 0x07}, {13, 0x07}, {11, 0x00}}},
        MarkupCase{"TabFromAMultipleOfFourGoesFourOn",
                   1,
                   70,
                   1,
                   0x07,
                   "abc~T~d~T~e",
                   1,
                   "abc....d...e.",
                   {}},
        MarkupCase{
            "StartColumnCountsFromTheLeftColumn", 10, 70, 3, 0x07, "ab", 10, "..ab.", {{12, 0x07}}},
        MarkupCase{"UnknownAndPrinterCodesDrawNothing",
                   1,
                   80,
                   1,
                   0x1F,
                   "ab~Z~cd~DW+~ef~R~gh~e+~ij",
                   1,
                   "abcdefghij.",
                   {{1, 0x1F}, {9, 0x1F}, {10, 0x1F}}},
        MarkupCase{"TwoTildesDoNotMakeAnEmptyCode", 1, 80, 1, 0x1F, "ab~~cd", 1, "ab....", {}},
        MarkupCase{
            "ALoneTildeSwallowsElevenCharacters", 1, 80, 1, 0x1F, "~abcdefghijklmn", 1, "lmn.", {}},
        MarkupCase{"ACodeWithoutClosingTildeEndsTheLine",
                   1,
                   80,
                   1,
                   0x1F,
                   "xy~E+abc",
                   1,
                   "xy......",
                   {{1, 0x1F}}},
        MarkupCase{"ASegmentIsCutAtTheRightColumn",
                   1,
                   5,
                   1,
                   0x1F,
                   "abcdefgh",
                   1,
                   "abcde...",
                   {{5, 0x1F}, {6, 0x00}}},
        MarkupCase{"ACodeJustLeftOfTheRightColumnLeavesItAlone",
                   1,
                   5,
                   1,
                   0x1F,
                   "abcd~E+~xyz",
                   1,
                   "abcd...",
                   {{5, 0x00}}},
        MarkupCase{"TextThatWouldStartInTheRightColumnIsNotDrawn",
                   1,
                   5,
                   5,
                   0x1F,
                   "xyz",
                   1,
                   "......",
                   {{5, 0x00}}},
        MarkupCase{"AnEmptyLineDrawsNothing", 1, 80, 1, 0x1F, "", 1, "....", {{1, 0x00}}}));

class MarkupAreaTest : public VirtualMachineTest {};

TEST_F(MarkupAreaTest, RandomLinesNeverDrawOutsideTheArea) {
  // The seed is fixed and the numbers are cut down with % instead of a library distribution, whose
  // results may differ between implementations, so a failing round can be repeated anywhere.
  std::mt19937 gen(1234);
  // Three of the twelve characters are tildes, so about one character in four opens or closes a
  // code.
  const std::string alphabet = "~~~ETCUL+-ab";
  for (int round = 0; round < 2000; ++round) {
    const int left = 1 + static_cast<int>(gen() % 60);
    // `right` is at most 79 and may equal `left`, while `col` goes up to 8, so some texts would
    // start beyond the right edge of a narrow area.
    const int right = left + static_cast<int>(gen() % 20);
    const int col = 1 + static_cast<int>(gen() % 8);
    std::string line;
    const int len = static_cast<int>(gen() % 40);
    for (int i = 0; i < len; ++i) line += alphabet[gen() % alphabet.size()];
    // A fresh display for each round ties a changed cell to this round's line.
    GetDisplay() = pc::Display();
    WriteAt(1, kRow, 0x00, std::string(80, '.'));
    const auto before = GetDisplay().Cells();
    DrawMarkupLine(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(right),
                   static_cast<std::uint8_t>(col), kRow, 0x1F, line);
    for (int i = 0; i < pc::Display::kCells; ++i) {
      // Cells run row by row from 0: cell 79 is column 80 of row 1, cell 80 is column 1 of row 2.
      const int c = i % 80 + 1;
      const int r = i / 80 + 1;
      if (r == kRow && c >= left && c <= right) continue;
      // ASSERT ends the test at the first stray cell, with the inputs that led to it, instead of
      // reporting every later one too.
      ASSERT_EQ(GetDisplay().Cells()[i], before[i])
          << "line \"" << line << "\" left " << left << " right " << right << " col " << col;
    }
  }
}

// A tilde that is never closed hides the rest of the line, so "a~open" counts 1. Two tildes in a
// row are an empty pair here and "~~ab" counts 2, whereas the drawing test above expects them to
// end the line.
TEST(VisibleLengthTest, CountsCharactersOutsideTildePairs) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 0},       {"plain text", 10}, {"~E+~Name~E-~", 4}, {"~C~HELLO", 5},
      {"a~open", 1}, {"~~ab", 2},        {"a~T~b~", 2},       {std::string(255, 'x'), 255},
  };
  for (const auto& [line, n] : cases) EXPECT_EQ(VisibleLength(line), n) << line;
}

}  // namespace
}  // namespace grimwell
