/*
 * Runs SortControl on a small catalogue and checks the new order, the tags and the window. The
 * command asks for a field and then for a sense, so a test queues one key for each before calling
 * Run. Order then turns the catalogue into strings that can be compared with a list. After a sort
 * the window shows the first spell with the bar on row 1; Back on either menu leaves the order and
 * the view as they were.
 */
#include "commands/sort_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_fixture.h"
#include "ui/screen.h"

namespace grimwell::testing {
namespace {

using Entries = std::vector<std::string>;

class SortControlTest : public CommandTest {
 protected:
  void Run() {
    SortControl(*main_window_, *catalogue_, *menu_bar_);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // Two spells named Light at level 1, the first one tagged: equal in both
  // keys, so their tags show whether they kept their order.
  void MakeMixed() {
    MakeCatalogue({{.name = "Sleep", .level = 1},
                   {.name = "Light", .level = 1},
                   {.name = "Wish", .level = 9},
                   {.name = "Aid", .level = 2},
                   {.name = "Light", .level = 1},
                   {.name = "Light", .level = 0},
                   {.name = "Fireball", .level = 3}});
    // Tags by position, because the name alone cannot tell the three Lights apart.
    catalogue_->GoFirst();
    catalogue_->GoNext();
    catalogue_->SetTag();  // the first Light of level 1
    // Five steps from the second spell reach the seventh and last.
    for (int i = 0; i < 5; ++i) catalogue_->GoNext();
    catalogue_->SetTag();  // Fireball
    ShowMainWindow();
  }
  // "name/level", with "*" for a tagged spell, in catalogue order.
  Entries Order() {
    Entries out;
    for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext()) {
      const SpellRecord r = catalogue_->CurrentSpell();
      out.push_back(r.Name().str() + "/" + std::to_string(r.level) +
                    (catalogue_->IsTagged() ? "*" : ""));
    }
    // Takes any status the walk leaves behind, so that it is not still pending when the command
    // runs.
    catalogue_->TakeStatus();
    return out;
  }
};

struct SortCase {
  std::string field, sense;
  Entries order;
};

TEST_F(SortControlTest, BothKeysInBothSensesStableWithTheirTags) {
  // Spells equal in the chosen field are ordered by the other one, in the same sense: by name,
  // Light/0 comes before Light/1 ascending and after it descending. Spells equal in both keep
  // their order even when descending, so Light/1* stays ahead of Light/1.
  const std::vector<SortCase> cases = {
      {"l", "a", {"Light/0", "Light/1*", "Light/1", "Sleep/1", "Aid/2", "Fireball/3*", "Wish/9"}},
      {"L", "d", {"Wish/9", "Fireball/3*", "Aid/2", "Sleep/1", "Light/1*", "Light/1", "Light/0"}},
      {"n", "A", {"Aid/2", "Fireball/3*", "Light/0", "Light/1*", "Light/1", "Sleep/1", "Wish/9"}},
      {"n", "d", {"Wish/9", "Sleep/1", "Light/1*", "Light/1", "Light/0", "Fireball/3*", "Aid/2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field + c.sense);
    ResetCatalogue();
    MakeMixed();
    // Moves the bar to row 3, so that finding it on row 1 afterwards means the sort put it there.
    main_window_->LineDown();
    main_window_->LineDown();
    Vm().Type(c.field);
    Vm().Type(c.sense);
    Run();
    EXPECT_EQ(Order(), c.order);
    // Cuts the entry at the slash: "Wish/9" gives "Wish".
    const std::string first = c.order[0].substr(0, c.order[0].find('/'));
    EXPECT_EQ(TopName(), first);
    EXPECT_EQ(main_window_->GetBarRow(), 1);
    EXPECT_EQ(Text(20, 6, static_cast<int>(first.size())), first);
  }
  EXPECT_TRUE(Showed("FIELD :            Level           Name           Back"));
  EXPECT_TRUE(Showed("SENSE :            Ascending      Descending     Back"));
}

TEST_F(SortControlTest, BackOnEitherMenuLeavesOrderAndView) {
  const std::vector<std::vector<std::string>> scripts = {{"b"}, {"l", "b"}, {"n", "B"}};
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.size());
    ResetCatalogue();
    MakeMixed();
    // Order walks the catalogue's cursor, so it is called before the bar is moved and the screen
    // copied.
    const Entries before = Order();
    main_window_->LineDown();
    main_window_->Draw();
    const auto screen = GetDisplay().Cells();
    for (const auto& k : script) Vm().Type(k);
    Run();
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(main_window_->GetBarRow(), 2);
    // The bar line shows the last menu; the main window is untouched.
    for (int row = 5; row <= 22; ++row) {
      for (int col = 18; col <= 62; ++col) {
        // Columns and rows count from 1 but the cells from 0: column 18 of row 5 is cell 4 * 80 +
        // 17 = 337.
        ASSERT_EQ(GetDisplay().At(col, row), screen[(row - 1) * 80 + (col - 1)])
            << col << "," << row;
      }
    }
  }
}

TEST_F(SortControlTest, EmptyCatalogueSaysSo) {
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_FALSE(Showed("FIELD :"));
}

TEST_F(SortControlTest, OneSpellIsSortedWithoutChangeAndShownAgain) {
  MakeCatalogue({{.name = "Wish", .level = 9}});
  Tag({"Wish"});
  ShowMainWindow();
  WriteAt(40, 20, 0x07, "#");  // only a redraw takes it away
  // Both menus are asked even though a single spell leaves nothing to reorder.
  Vm().Type("n");
  Vm().Type("d");
  Run();
  EXPECT_EQ(Order(), Entries{"Wish/9*"});
  EXPECT_EQ(TopName(), "Wish");
  EXPECT_EQ(main_window_->GetBarRow(), 1);
  EXPECT_NE(Text(40, 20, 1), "#");
}

}  // namespace
}  // namespace grimwell::testing
