// The menus of the system: the lines made from their tables are the
// system's own, and each hot letter names its command.
#include <gtest/gtest.h>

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

// Compares whole lines, blanks included, so a shifted item or a changed width shows up at once. A
// tilde stands before the hot letter. The expected text must be edited together with the table
// when a menu changes.
TEST(MenusTest, EveryMenuLineIsMadeFromItsTable) {
  const struct {
    std::string made;
    const char* line;
  } cases[] = {
      {kMainMenu.Text(),
       "   ~File      ~Mark      ~Search    ~Read     ~Write     ~Purge     ~Tools     ~Bye"},
      {kFileMenu.Text(), "                 ~Load index    ~Save index    ~Credits    ~Back"},
      {kMarkActionMenu.Text(),
       "  ACTION :           ~Tag          ~Untag          ~Switch          ~Back"},
      {kMarkSubjectMenu.Text(),
       "    SUBJECT :     ~Name    ~School    ~Level    ~Reversible     ~All     ~Back   "},
      {kSearchMenu.Text(), "                  ~Type new name      ~Next match        ~Back"},
      {kReadMenu.Text(), "             ~Next spell          Next ~tagged spell          ~Back"},
      {kWriteDestinationMenu.Text(), "                        ~Disk         ~Printer       ~Back"},
      {kWriteContentMenu.Text(), "                 ~Names           ~Descriptions           ~Back"},
      {kToolsMenu.Text(), "                    ~Grep     ~Write book     ~Sort     ~Back"},
      {kSortFieldMenu.Text(), "   FIELD :            ~Level           ~Name           ~Back"},
      {kSortSenseMenu.Text(), "   SENSE :            ~Ascending      ~Descending     ~Back"},
  };
  // The left side is a string, so the characters are compared and not the pointers.
  for (const auto& c : cases) EXPECT_EQ(c.made, c.line);
}

// Columns count from 0 and tildes take no room: "GO :" starts at 1, "Big bang" at 7 and ends at
// 14, "X" stands at 17, and two blanks fill the line to 20. With its two tildes the string is 22
// characters long.
TEST(MenusTest, TheTableLaysOutTitleItemsAndWidth) {
  enum class Pick { kOne, kTwo };
  constexpr Menu<Pick, 2> kMenu{
      .title = {1, "GO :"},
      .items = {{
          {{7, "Big bang"}, 'b', Pick::kOne},  // the first word that begins with b
          {{17, "X"}, 'X', Pick::kTwo},
      }},
      .width = 20,
  };
  EXPECT_EQ(kMenu.Text(), " GO :  Big ~bang  ~X  ");
  // Item numbers count from 1 and the title has none. Both 0, which means no choice, and 3, one
  // past the last item, give an empty result instead of a command.
  EXPECT_EQ(kMenu.CommandOf(1), Pick::kOne);
  EXPECT_EQ(kMenu.CommandOf(2), Pick::kTwo);
  EXPECT_EQ(kMenu.CommandOf(0), std::nullopt);
  EXPECT_EQ(kMenu.CommandOf(3), std::nullopt);
}

// Goes the whole way from a key to a command: the bar turns the letter into an item number, and
// the menu's table turns the number into the command.
class MenuCommandTest : public VirtualMachineTest {
 protected:
  // The command that the key chooses on the bar showing the menu.
  template <typename Command, std::size_t N>
  std::optional<Command> Chosen(const Menu<Command, N>& menu, char key) {
    // A new bar for each call, so a choice made by an earlier key cannot show up in this one.
    MenuBar bar(24);
    bar.SetVisible(1);
    bar.SetActive(1);
    bar.SetMenu(menu);
    // The event is handed straight to the bar, so no key has to be queued on the virtual machine.
    Event ev;
    ev.kind = EventKind::kKey;
    ev.code = static_cast<std::uint8_t>(key);
    bar.HandleEvent(ev);
    // A letter that belongs to no item ends as an empty result, which the tests compare with
    // nullopt.
    return menu.CommandOf(bar.GetChosen());
  }
};

// Letters need to be unique within one menu only: S is Switch among the actions, and B leads back
// in one menu but is Bye in the main one.
TEST_F(MenuCommandTest, HotLettersNameTheirCommands) {
  EXPECT_EQ(Chosen(kMainMenu, 'F'), MainCommand::kFile);
  EXPECT_EQ(Chosen(kMainMenu, 'T'), MainCommand::kTools);
  EXPECT_EQ(Chosen(kMainMenu, 'B'), MainCommand::kBye);
  EXPECT_EQ(Chosen(kMainMenu, 'X'), std::nullopt);
  EXPECT_EQ(Chosen(kFileMenu, 'C'), FileCommand::kCredits);
  EXPECT_EQ(Chosen(kMarkActionMenu, 'S'), MarkAction::kSwitch);
  EXPECT_EQ(Chosen(kMarkActionMenu, 'A'), std::nullopt) << "the title chooses nothing";
  EXPECT_EQ(Chosen(kMarkSubjectMenu, 'R'), MarkSubject::kReversible);
  EXPECT_EQ(Chosen(kMarkSubjectMenu, 'A'), MarkSubject::kAll);
  EXPECT_EQ(Chosen(kSearchMenu, 'N'), SearchCommand::kNextMatch);
  // Both items of this menu begin with "Next". N belongs to the first, and the second is reached
  // by the T of "tagged".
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
