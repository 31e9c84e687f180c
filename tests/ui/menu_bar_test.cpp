/*
 * Drives a one-line menu bar on the virtual display, checking what it draws and which keys it
 * accepts. A menu is set first, then the bar is made visible and active; without both flags it
 * neither draws nor takes keys. A key event goes in by reference: when it matches a hot letter,
 * the bar remembers the item's place in the menu table and marks the event as chosen. That place
 * stays until another ordinary key, a new menu or an explicit clear removes it.
 */
#include "ui/menu_bar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc/keys.h"
#include "pc/memory.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

// The bar reports an item's place in its table, not its command, so the smaller menus below can
// borrow these values whatever their labels say.
enum class Pick { kFile, kMark, kSearch, kRead, kWrite, kPurge, kTools, kBye };

// The main menu's layout, and the Read menu's with its lower-case hot letter.
constexpr Menu<Pick, 8> kMainMenu{
    .title = {},
    .items = {{
        {{3, "File"}, 'F', Pick::kFile},
        {{13, "Mark"}, 'M', Pick::kMark},
        {{23, "Search"}, 'S', Pick::kSearch},
        {{33, "Read"}, 'R', Pick::kRead},
        {{42, "Write"}, 'W', Pick::kWrite},
        {{52, "Purge"}, 'P', Pick::kPurge},
        {{62, "Tools"}, 'T', Pick::kTools},
        {{72, "Bye"}, 'B', Pick::kBye},
    }},
};
constexpr Menu<Pick, 3> kReadMenu{
    .title = {},
    .items = {{
        {{13, "Next spell"}, 'N', Pick::kFile},
        {{33, "Next tagged spell"}, 't', Pick::kMark},
        {{60, "Back"}, 'B', Pick::kSearch},
    }},
};
// Two items with one hot letter.
constexpr Menu<Pick, 2> kTwinMenu{
    .title = {},
    .items = {{
        {{2, "Save"}, 'S', Pick::kFile},
        {{8, "Sort"}, 'S', Pick::kMark},
    }},
};

// `view_id` keeps its default, which the bar accepts as meant for it; the case with view 7 shows a
// key that is not.
Event KeyEvent(std::uint8_t code, bool special = false) {
  Event ev;
  ev.kind = EventKind::kKey;
  ev.code = code;
  ev.special = special;
  return ev;
}

class MenuBarTest : public VirtualMachineTest {
 protected:
  // A template, since the command type and the number of items are part of a menu's type. It draws
  // nothing: a test that looks at the screen calls Show or Draw itself.
  template <typename Command, std::size_t N>
  void Open(MenuBar& bar, const Menu<Command, N>& menu) {
    bar.SetMenu(menu);
    bar.SetVisible(1);
    bar.SetActive(1);
  }
};

// The bounds take in one row above and one below the bar's own, 23 to 25 for row 24, though only
// the middle row is ever drawn.
TEST_F(MenuBarTest, ABarSpansTheScreenAroundItsRowAndHasNoChoice) {
  MenuBar bar(24);
  EXPECT_EQ(bar.TakeStatus(), ViewStatus::kOk);
  std::int16_t x1, y1, x2, y2;
  bar.GetBounds(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 23);
  EXPECT_EQ(x2, 80);
  EXPECT_EQ(y2, 25);
  EXPECT_EQ(bar.ChosenItem(), std::nullopt);
}

TEST_F(MenuBarTest, DrawShowsTheLineWithRedHotLettersAndNoFrame) {
  MenuBar bar(24);
  Open(bar, kMainMenu);
  bar.Show();
  const std::string shown =
      "    File      Mark      Search    Read     Write     Purge     Tools     Bye";
  EXPECT_EQ(Row(24), shown + std::string(80 - shown.size(), ' '));
  EXPECT_EQ(Row(23), std::string(80, ' '));
  EXPECT_EQ(Row(25), std::string(80, ' '));
  for (int col = 2; col <= 79; ++col) {
    // A label at column k of the menu starts in screen column 2 + k, as the line begins in column
    // 2: File at 3 has its F in column 5, Bye at 72 its B in column 74.
    const bool hot = col == 5 || col == 15 || col == 25 || col == 35 || col == 44 || col == 54 ||
                     col == 64 || col == 74;
    // Only the low half differs: both attributes have background 1, and the hot letter takes
    // foreground 4.
    EXPECT_EQ(AttrAt(col, 24), hot ? 0x14 : 0x1F) << "column " << col;
  }
  EXPECT_EQ(AttrAt(1, 24), 0x07) << "the frame columns are never drawn";
  EXPECT_EQ(AttrAt(80, 24), 0x07);
  EXPECT_EQ(AttrAt(40, 23), 0x07);
  EXPECT_EQ(pc::TheMemory().Used(), 0) << "the bar saves nothing beneath it";
}

// The label "Go on" fills columns 12 to 16 and has two letters o. The hot one is that of "on", in
// column 15, not the one in column 13.
TEST_F(MenuBarTest, TitleIsPlainAndAHotLetterTakesTheBarsBackground) {
  enum class Go { kGo };
  constexpr Menu<Go, 1> kMenu{
      .title = {1, "WHERE :"},
      .items = {{{{10, "Go on"}, 'o', Go::kGo}}},
  };
  MenuBar bar(24);
  Open(bar, kMenu);
  // The colour changes after the menu is set, so the hot letter's 0x74 has to come from the
  // background in force at drawing time.
  bar.SetTextColour(0x70);
  bar.Draw();
  EXPECT_EQ(Text(1, 24, 16), "  WHERE :  Go on");
  for (int col = 2; col <= 79; ++col) {
    EXPECT_EQ(AttrAt(col, 24), col == 15 ? 0x74 : 0x70) << "column " << col;
  }
}

TEST_F(MenuBarTest, DrawNeedsActiveAndVisible) {
  // Round 0 sets neither flag, round 1 only visible and round 2 only active. Show is expected to
  // draw nothing either, so it does not stand in for SetVisible.
  for (int flags = 0; flags < 3; ++flags) {
    MenuBar bar(24);
    bar.SetMenu(kMainMenu);
    bar.SetVisible(flags == 1 ? 1 : 0);
    bar.SetActive(flags == 2 ? 1 : 0);
    bar.Draw();
    bar.Show();
    EXPECT_EQ(Row(24), std::string(80, ' ')) << flags;
    EXPECT_EQ(AttrAt(10, 24), 0x07) << flags;
  }
}

TEST_F(MenuBarTest, ChoosesByHotLetter) {
  struct Case {
    const char* what;
    Event ev;
    std::optional<std::size_t> chosen;  // the item's place in the main menu's table
  };
  // Both helpers take the event by value and return the changed copy, which lets a table row vary
  // one field of a plain key.
  const auto with_view = [](Event ev, std::int16_t view) {
    ev.view_id = view;
    return ev;
  };
  const auto with_kind = [](Event ev, EventKind kind) {
    ev.kind = kind;
    return ev;
  };
  const Case cases[] = {
      {"M", KeyEvent('M'), 1},
      {"m: the code is upper-cased too", KeyEvent('m'), 1},
      {"the first item", KeyEvent('F'), 0},
      {"the last item", KeyEvent('B'), 7},
      {"no item's letter", KeyEvent('X'), std::nullopt},
      {"a blank", KeyEvent(' '), std::nullopt},
      // Special keys pass through: Up is the letter H, PgDn the letter Q.
      {"a special M", KeyEvent('M', true), std::nullopt},
      {"Up", KeyEvent(pc::kScanUp, true), std::nullopt},
      {"Enter", KeyEvent(pc::kKeyEnter, true), std::nullopt},
      // Only unclaimed keys meant for any view or for the bar count.
      {"a key chosen already", with_kind(KeyEvent('M'), EventKind::kChosen), std::nullopt},
      {"a key handled already", with_kind(KeyEvent('M'), EventKind::kHandled), std::nullopt},
      {"a key for another view", with_view(KeyEvent('M'), 7), std::nullopt},
  };
  for (const Case& c : cases) {
    // A new bar for each case keeps an earlier choice from passing for this one's result.
    MenuBar bar(24);
    Open(bar, kMainMenu);
    // HandleEvent may change the event, so it gets a copy and the original stays for comparison.
    Event ev = c.ev;
    bar.HandleEvent(ev);
    EXPECT_EQ(bar.ChosenItem(), c.chosen) << c.what;
    const bool taken = c.chosen.has_value();
    EXPECT_EQ(ev.kind, taken ? EventKind::kChosen : c.ev.kind) << c.what;
    // Matching ignores case but does not rewrite the key: 'm' chooses Mark and is still 'm'
    // afterwards.
    EXPECT_EQ(ev.code, c.ev.code) << c.what;
    EXPECT_EQ(ev.special, c.ev.special) << c.what;
  }
}

TEST_F(MenuBarTest, AHotLetterIsMatchedWithoutRegardToCase) {
  MenuBar bar(24);
  Open(bar, kReadMenu);
  // The table holds 't', so 'T' matches only if the table's letter is folded as well as the key.
  for (const char key : {'T', 't'}) {
    Event ev = KeyEvent(static_cast<std::uint8_t>(key));
    bar.HandleEvent(ev);
    EXPECT_EQ(bar.ChosenItem(), 1u) << key;
  }
  Event ev = KeyEvent('N');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.ChosenItem(), 0u);
}

TEST_F(MenuBarTest, OfTwoItemsWithOneLetterTheFirstIsChosen) {
  MenuBar bar(24);
  Open(bar, kTwinMenu);
  Event ev = KeyEvent('s');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.ChosenItem(), 0u);
}

// 'Z' belongs to no item, yet it wipes out the choice of Search. The special Down key is passed
// over before that happens, so the choice survives it and needs ClearChosen to go away.
TEST_F(MenuBarTest, EveryKeyTheBarLooksAtResetsTheChoice) {
  MenuBar bar(24);
  Open(bar, kMainMenu);
  Event ev = KeyEvent('S');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.ChosenItem(), 2u);
  ev = KeyEvent('Z');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.ChosenItem(), std::nullopt);
  ev = KeyEvent('S');
  bar.HandleEvent(ev);
  ev = KeyEvent(pc::kScanDown, true);
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.ChosenItem(), 2u) << "a special key is not looked at";
  bar.ClearChosen();
  EXPECT_EQ(bar.ChosenItem(), std::nullopt);
}

TEST_F(MenuBarTest, HiddenOrInactiveBarTakesNothing) {
  MenuBar bar(24);
  bar.SetMenu(kMainMenu);
  bar.SetVisible(1);
  Event ev = KeyEvent('M');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.ChosenItem(), std::nullopt);
  EXPECT_EQ(ev.kind, EventKind::kKey);
  bar.SetVisible(0);
  bar.SetActive(1);
  // The same event can be offered again because the inactive bar left its kind at kKey.
  bar.HandleEvent(ev);
  EXPECT_EQ(ev.kind, EventKind::kKey);
}

TEST_F(MenuBarTest, SetMenuDropsTheChoiceAndDoesNotRedraw) {
  MenuBar bar(24);
  Open(bar, kMainMenu);
  bar.Draw();
  Event ev = KeyEvent('R');
  bar.HandleEvent(ev);
  ASSERT_EQ(bar.ChosenItem(), 3u);
  // Place 3 was Read in the main menu, but this menu has only places 0 to 2, so a choice carried
  // over would point past its table.
  bar.SetMenu(kReadMenu);
  EXPECT_EQ(bar.ChosenItem(), std::nullopt) << "a place in the last menu names nothing here";
  // The old labels stay on the screen after SetMenu; a caller that wants the new ones has to draw
  // the bar.
  EXPECT_EQ(Text(5, 24, 4), "File") << "not drawn until asked";
  ev = KeyEvent('R');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.ChosenItem(), std::nullopt) << "the letters are the new menu's";
}

}  // namespace
}  // namespace grimwell
