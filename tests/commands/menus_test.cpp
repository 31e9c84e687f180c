// The menus of the system: the lines the bar shows from their tables are
// the system's own, and each hot letter names its command.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/file_control.h"
#include "commands/mark_control.h"
#include "commands/read_control.h"
#include "commands/search_control.h"
#include "commands/sort_control.h"
#include "commands/tools_control.h"
#include "commands/write_control.h"
#include "shell/command_table.h"
#include "support/virtual_machine.h"
#include "ui/menu_bar.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

// Checks menu tables through a real bar: Shown draws a menu and reads the row back from the
// screen, while Chosen hands the bar a key event and looks up the command. One bar serves all
// calls of a test, so each helper sets its own menu first.
class MenusTest : public VirtualMachineTest {
 protected:
  MenusTest() : bar_(24) {
    bar_.SetVisible(1);
    bar_.SetActive(1);
  }
  // The bar's row as drawn from column 2 on, blanks at the end dropped, a
  // tilde before each red letter.
  template <typename Command, std::size_t N>
  std::string Shown(const Menu<Command, N>& menu) {
    bar_.SetMenu(menu);
    bar_.Draw();
    std::string line;
    for (int col = 2; col <= 79; ++col) {
      // Attribute 14h is red on blue, the colour of a hot letter. The tilde goes in before its
      // character, so a red F gives "~File".
      if (AttrAt(col, 24) == 0x14) line += '~';
      line += Text(col, 24, 1);
    }
    // On a blank row nothing is found, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  // The command that the key chooses on the bar showing the menu.
  template <typename Command, std::size_t N>
  std::optional<Command> Chosen(const Menu<Command, N>& menu, char key) {
    bar_.SetMenu(menu);
    Event ev;
    ev.kind = EventKind::kKey;
    // The cast keeps a character above 7Fh from turning negative on its way into the code.
    ev.code = static_cast<std::uint8_t>(key);
    bar_.HandleEvent(ev);
    const std::optional<std::size_t> place = bar_.ChosenItem();
    if (!place) return std::nullopt;
    // The bar reports a place among the items, not a command, so the table that was just set must
    // be the one that is indexed.
    return menu.items[*place].command;
  }

  MenuBar bar_;
};

TEST_F(MenusTest, EveryMenuIsShownAsTheSystemsOwnLine) {
  // Each Shown result is a string of its own, so it survives the next call drawing over the same
  // row. Blanks at the front are compared too, which pins every item to its column.
  const struct {
    std::string shown;
    const char* line;
  } cases[] = {
      {Shown(kMainMenu),
       "   ~File      ~Mark      ~Search    ~Read     ~Write     ~Purge     ~Tools     ~Bye"},
      {Shown(kFileMenu), "                 ~Load index    ~Save index    ~Credits    ~Back"},
      {Shown(kMarkActionMenu),
       "  ACTION :           ~Tag          ~Untag          ~Switch          ~Back"},
      {Shown(kMarkSubjectMenu),
       "    SUBJECT :     ~Name    ~School    ~Level    ~Reversible     ~All     ~Back"},
      {Shown(kSearchMenu), "                  ~Type new name      ~Next match        ~Back"},
      {Shown(kReadMenu), "             ~Next spell          Next ~tagged spell          ~Back"},
      {Shown(kWriteDestinationMenu), "                        ~Disk         ~Printer       ~Back"},
      {Shown(kWriteContentMenu), "                 ~Names           ~Descriptions           ~Back"},
      {Shown(kToolsMenu), "                    ~Grep     ~Write book     ~Sort     ~Back"},
      {Shown(kSortFieldMenu), "   FIELD :            ~Level           ~Name           ~Back"},
      {Shown(kSortSenseMenu), "   SENSE :            ~Ascending      ~Descending     ~Back"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.line);
}

TEST_F(MenusTest, TheTablePlacesTitleAndItemsAndMarksEachHotLetter) {
  enum class Pick { kOne, kTwo };
  // Positions count from 0 at screen column 2: "Big bang" at 7 starts in column 9, and "X" at 17
  // in column 19.
  constexpr Menu<Pick, 2> kMenu{
      .title = {1, "GO :"},
      .items = {{
          {{7, "Big bang"}, 'b', Pick::kOne},  // the first word that begins with b
          {{17, "X"}, 'X', Pick::kTwo},
      }},
  };
  EXPECT_EQ(Shown(kMenu), " GO :  Big ~bang  ~X");
  EXPECT_EQ(Chosen(kMenu, 'B'), Pick::kOne);
  // The two items test both directions: a small letter in the table chosen by a capital key, and a
  // capital chosen by a small one.
  EXPECT_EQ(Chosen(kMenu, 'x'), Pick::kTwo);
  EXPECT_EQ(Chosen(kMenu, 'G'), std::nullopt) << "the title chooses nothing";
}

TEST_F(MenusTest, HotLettersNameTheirCommands) {
  EXPECT_EQ(Chosen(kMainMenu, 'F'), MainCommand::kFile);
  EXPECT_EQ(Chosen(kMainMenu, 'T'), MainCommand::kTools);
  EXPECT_EQ(Chosen(kMainMenu, 'B'), MainCommand::kBye);
  // The bar has just chosen other items, so this also shows that an earlier choice does not
  // linger.
  EXPECT_EQ(Chosen(kMainMenu, 'X'), std::nullopt);
  EXPECT_EQ(Chosen(kFileMenu, 'C'), FileCommand::kCredits);
  EXPECT_EQ(Chosen(kMarkActionMenu, 'S'), MarkAction::kSwitch);
  EXPECT_EQ(Chosen(kMarkActionMenu, 'A'), std::nullopt) << "the title chooses nothing";
  EXPECT_EQ(Chosen(kMarkSubjectMenu, 'R'), MarkSubject::kReversible);
  EXPECT_EQ(Chosen(kMarkSubjectMenu, 'A'), MarkSubject::kAll);
  EXPECT_EQ(Chosen(kSearchMenu, 'N'), SearchCommand::kNextMatch);
  // Both read items begin with "Next", but the second has T as its hot letter, so N can only mean
  // the first.
  EXPECT_EQ(Chosen(kReadMenu, 'N'), ReadCommand::kNextSpell);
  EXPECT_EQ(Chosen(kReadMenu, 'T'), ReadCommand::kNextTaggedSpell);
  EXPECT_EQ(Chosen(kWriteDestinationMenu, 'P'), WriteDestination::kPrinter);
  EXPECT_EQ(Chosen(kWriteContentMenu, 'D'), WriteContent::kDescriptions);
  EXPECT_EQ(Chosen(kToolsMenu, 'W'), ToolsCommand::kWriteBook);
  EXPECT_EQ(Chosen(kSortFieldMenu, 'N'), SortField::kName);
  EXPECT_EQ(Chosen(kSortSenseMenu, 'D'), SortSense::kDescending);
  EXPECT_EQ(Chosen(kSortSenseMenu, 'B'), SortSense::kBack);
}

}  // namespace
}  // namespace grimwell
