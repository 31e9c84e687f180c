/*
 * Drives the console calls and checks the resulting cells, attributes and cursor on the virtual
 * display, at and beyond the screen's edges.
 */
#include "pc/console.h"

#include <gtest/gtest.h>

#include "support/virtual_machine.h"

namespace grimwell {
namespace {

class ConsoleTest : public testing::VirtualMachineTest {};

TEST_F(ConsoleTest, WritesAtCursorInTextAttrAndAdvances) {
  pc::SetTextAttr(0x4F);
  pc::GotoXY(78, 3);
  pc::WriteChars("abcd", 4);  // the last falls past the row's end
  EXPECT_EQ(Text(77, 3, 4), " abc");
  EXPECT_EQ(AttrAt(77, 3), 0x07);
  EXPECT_EQ(AttrAt(78, 3), 0x4F);
  EXPECT_EQ(AttrAt(80, 3), 0x4F);
  EXPECT_EQ(Text(1, 4, 2), "  ") << "nothing wraps to the next row";
  // The column counts the dropped character too: 78 + 4 = 82, with no clamp at 80.
  EXPECT_EQ(pc::WhereX(), 82);
  EXPECT_EQ(pc::WhereY(), 3);
  EXPECT_EQ(pc::TextAttr(), 0x4F);
}

TEST_F(ConsoleTest, CellsOffTheScreenAreNotWritten) {
  const auto before = GetDisplay().Cells();
  // Columns run 1 to 80 and rows 1 to 25, so the first four pairs each miss by one.
  for (const auto& [col, row] : {std::pair{0, 1}, {1, 0}, {1, 26}, {81, 25}, {-3, -3}}) {
    pc::GotoXY(col, row);
    pc::WriteChar('X');
  }
  EXPECT_EQ(GetDisplay().Cells(), before);
}

TEST_F(ConsoleTest, CursorShapeKeepsVisibility) {
  // Hidden first, so a shape change that also showed the cursor would fail.
  GetDisplay().SetCursorVisible(false);
  pc::SetCursorShape(0, 15);
  EXPECT_EQ(GetDisplay().CursorStart(), 0);
  EXPECT_EQ(GetDisplay().CursorEnd(), 15);
  EXPECT_FALSE(GetDisplay().CursorVisible());
}

}  // namespace
}  // namespace grimwell
