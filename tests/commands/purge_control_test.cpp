/*
 * Drives PurgeControl with scripted keys and checks what becomes of the catalogue, its tags and
 * the main window. A test builds the list, tags spells, queues the answers and then calls Run,
 * which passes the session to the command and keeps its negated result in failed_. Tagged spells
 * are the ones kept; with none tagged the whole list goes. Answering no still counts as success,
 * while a question that cannot be shown or a pending list status is a failure.
 */
#include "commands/purge_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/memory.h"
#include "support/command_fixture.h"

namespace grimwell::testing {
namespace {

using NameList = std::vector<std::string>;

class PurgeControlTest : public CommandTest {
 protected:
  void Run() {
    failed_ = !PurgeControl(*session_);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // A patterned screen, so that what the main window hides can be seen again.
  void PatternScreen() {
    auto& cells = GetDisplay().Cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The 26 letters do not divide the 80 columns evenly, so each row starts two letters after
      // the one above (cell 80 holds 'c') and a picture put back one row off would show.
      cells[i] = pc::Cell{static_cast<std::uint8_t>('a' + i % 26), 0x02};
    }
    background_ = cells;
  }

  std::array<pc::Cell, pc::Display::kCells> background_{};
};

TEST_F(PurgeControlTest, KeepsTheTaggedSpellsInOrderAndUntagsThem) {
  MakeNamed({"Aid", "Bless", "Cure", "Darkness", "Entangle"});
  // Tagged in the opposite order to the catalogue, so the names expected below prove that list
  // order counts, not tagging order.
  Tag({"Darkness", "Bless"});
  main_window_->LineDown();
  main_window_->LineDown();
  Vm().Type("y");
  Run();
  EXPECT_TRUE(Showed("You will lose some spells! Sure?"));
  EXPECT_EQ(Names(), (NameList{"Bless", "Darkness"}));
  EXPECT_TRUE(TaggedNames().empty());
  EXPECT_EQ(TopName(), "Bless");
  EXPECT_EQ(main_window_->GetBarRow(), 1);
  EXPECT_EQ(Text(20, 6, 5), "Bless");
  EXPECT_EQ(AttrAt(20, 6), 0x78);
  EXPECT_EQ(Text(20, 7, 8), "Darkness");
  EXPECT_NE(GetDisplay().At(19, 7).ch, 0xAF) << "no marks are left";
  EXPECT_EQ(Text(20, 8, 8), "        ");
  EXPECT_FALSE(failed_);
}

TEST_F(PurgeControlTest, AllTaggedDeletesNothingClearsTheTagsAndReturnsToTheTop) {
  NameList names;
  for (int i = 1; i <= 20; ++i) names.push_back("Spell " + std::to_string(i));
  MakeNamed(names);
  Tag(names);
  // Twenty names overfill the window, so paging moves its top; the assertion below makes sure
  // there is something to return from.
  main_window_->PageDown();
  main_window_->PageDown();
  ASSERT_NE(TopName(), "Spell 1");
  Vm().Type("Y");
  Run();
  EXPECT_EQ(Names(), names);
  EXPECT_TRUE(TaggedNames().empty());
  EXPECT_EQ(TopName(), "Spell 1");
  EXPECT_EQ(main_window_->GetBarRow(), 1);
  EXPECT_EQ(Text(20, 6, 7), "Spell 1");
  EXPECT_FALSE(failed_);
}

TEST_F(PurgeControlTest, NothingTaggedErasesTheListAndTheWindow) {
  PatternScreen();
  MakeNamed({"Aid", "Bless", "Cure"});
  Vm().Type("s");  // S answers yes
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("You erase the whole list!"));
  EXPECT_EQ(catalogue_->GetCount(), 0);
  EXPECT_EQ(main_window_->GetTop(), nullptr) << "the window keeps no deleted node";
  EXPECT_TRUE(GetDisplay().Cells() == background_) << "what lay beneath the window is back";
  EXPECT_FALSE(failed_);

  // Drops the screens recorded so far, so the checks below see only the second command, which
  // meets an empty list.
  Vm().screens_at_reads.clear();
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_FALSE(Showed("Sure?"));
  EXPECT_FALSE(failed_);
}

TEST_F(PurgeControlTest, AnswerNoChangesNothing) {
  MakeNamed({"Aid", "Bless", "Cure"});
  Tag({"Cure"});
  main_window_->LineDown();
  main_window_->Draw();
  // This is a copy, taken after the bar moved to row 2 and was drawn; a reference would follow the
  // display and always match.
  const auto before = GetDisplay().Cells();
  Vm().Type("n");
  Run();
  EXPECT_EQ(Names(), (NameList{"Aid", "Bless", "Cure"}));
  EXPECT_EQ(TaggedNames(), NameList{"Cure"});
  EXPECT_EQ(main_window_->GetBarRow(), 2);
  EXPECT_TRUE(GetDisplay().Cells() == before);
  EXPECT_FALSE(failed_);
}

TEST_F(PurgeControlTest, AQuestionThatCannotBeShownFailsTheCommand) {
  MakeNamed({"Aid", "Bless"});
  auto& memory = pc::TheMemory();
  memory.SetBudget(memory.Used() + 10);
  Run();
  // The memory object is shared, so the full budget must be back before anything else runs.
  memory.SetBudget(pc::Memory::kDefaultBudget);
  EXPECT_TRUE(failed_);
  EXPECT_EQ(Names(), (NameList{"Aid", "Bless"}));
}

TEST_F(PurgeControlTest, AListReportingAStatusFailsTheCommand) {
  MakeNamed({"Aid", "Bless", "Cure"});
  Tag({"Bless"});
  // A status nobody read yet: the deletion refuses to start on it.
  catalogue_->SetCursor(nullptr);
  catalogue_->GoNext();
  // The question still comes first and uses up this key; the failure arises only when the deletion
  // starts.
  Vm().Type("y");
  Run();
  EXPECT_TRUE(failed_);
  EXPECT_EQ(Names(), (NameList{"Aid", "Bless", "Cure"}));
  EXPECT_EQ(TaggedNames(), NameList{"Bless"});
  EXPECT_FALSE(Showed("You erase the whole list!"));
}

}  // namespace
}  // namespace grimwell::testing
