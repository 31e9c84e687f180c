// The Read command on its own: the failures that end the run, and what the
// reader leaves on screen.
#include "commands/read_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/memory.h"
#include "shell/command_table.h"
#include "support/command_fixture.h"
#include "ui/screen.h"

namespace grimwell::testing {
namespace {

class ReadControlTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    MakeCatalogue({{.name = "Aid"}, {.name = "Bless"}});
    ShowMainWindow();
    menu_bar_->SetMenu(kMainMenu);
    menu_bar_->Draw();
  }
  void Run() { failed_ = !ReadControl(*session_); }
  // Leaves this many bytes free in the memory budget.
  static void LeaveFree(std::int64_t bytes) {
    auto& memory = pc::TheMemory();
    memory.SetBudget(memory.Used() + bytes);
  }
};

TEST_F(ReadControlTest, TooLittleMemoryFailsBeforeAnythingChanges) {
  LeaveFree(145);
  const auto before = GetDisplay().Cells();
  Run();
  EXPECT_TRUE(failed_);
  EXPECT_EQ(GetDisplay().Cells(), before) << "neither the Read menu nor the reader is drawn";
  EXPECT_EQ(Vm().key_reads, 0);
}

TEST_F(ReadControlTest, ReaderThatCannotSaveTheScreenFailsAndStaysDrawn) {
  // Enough for the objects, not for the screen beneath the reader.
  LeaveFree(SaveSize(3, 3, 78, 22) - 1);
  Run();
  EXPECT_TRUE(failed_);
  EXPECT_EQ(Vm().key_reads, 0) << "no spell is shown";
  EXPECT_EQ(Text(15, 24, 10), "Next spell") << "the Read menu came first";
  // Nothing was saved, so hiding the reader cannot take it off the screen.
  EXPECT_EQ(GetDisplay().At(3, 3).ch, 0xC9);
  EXPECT_EQ(AttrAt(3, 3), 0x0E);
  EXPECT_EQ(pc::TheMemory().LargestFreeBlock(), SaveSize(3, 3, 78, 22) - 1);
}

TEST_F(ReadControlTest, ExactlyTheRoomForTheScreenBeneathIsEnough) {
  LeaveFree(SaveSize(3, 3, 78, 22));
  const auto before = GetDisplay().Cells();
  pc::Display seen;
  Vm().on_key_read = [&](const pc::Display& d, int) { seen = d; };
  Vm().Type("b");
  Run();
  EXPECT_FALSE(failed_);
  EXPECT_EQ(seen.At(3, 3).ch, 0xC9) << "the reader is up while the Read menu waits";
  // Back: the screen beneath the reader comes back, and so does the memory.
  for (int row = 1; row <= 22; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(GetDisplay().At(col, row), before[(row - 1) * 80 + (col - 1)]) << col << "," << row;
    }
  }
  EXPECT_EQ(pc::TheMemory().LargestFreeBlock(), SaveSize(3, 3, 78, 22));
}

TEST_F(ReadControlTest, ALineTheListRefusesShowsTheLinesSoFarAndReadingGoesOn) {
  // Room for the reader and the first line of a description only: a title
  // line takes its length byte, its characters and 16; the school line that
  // follows it is refused.
  const ShortString title = "~E+~~C~** Bless **~E-~~L~";
  LeaveFree(SaveSize(3, 3, 78, 22) + NodeBudget(static_cast<std::uint16_t>(title.size() + 1)));
  std::vector<pc::Display> seen;
  Vm().on_key_read = [&](const pc::Display& d, int) { seen.push_back(d); };
  Vm().Type("n");
  Vm().Type("b");
  Run();
  EXPECT_FALSE(failed_);
  ASSERT_EQ(seen.size(), 2u);
  const auto row_text = [](const pc::Display& d, int row) {
    std::string out;
    for (int col = 4; col <= 77; ++col) out += static_cast<char>(d.At(col, row).ch);
    return out;
  };
  for (const auto& d : seen) EXPECT_EQ(row_text(d, 5), std::string(74, ' ')) << "refused line";
  EXPECT_NE(row_text(seen[0], 4).find("** Aid **"), std::string::npos);
  EXPECT_NE(row_text(seen[1], 4).find("** Bless **"), std::string::npos)
      << "Next spell still works";
}

}  // namespace
}  // namespace grimwell::testing
