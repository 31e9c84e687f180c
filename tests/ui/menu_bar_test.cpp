#include "ui/menu_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/memory.h"
#include "support/virtual_machine.h"
#include "ui/event_loop.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

constexpr const char* kMainMenu =
    "   ~File      ~Mark      ~Search    ~Read     ~Write     ~Purge     ~Tools     ~Bye";
constexpr const char* kReadMenu =
    "             ~Next spell          Next ~tagged spell          ~Back";

Event KeyEvent(std::uint8_t code, bool special = false) {
  Event ev;
  ev.kind = EventKind::kKey;
  ev.code = code;
  ev.special = special;
  return ev;
}

class MenuBarTest : public VirtualMachineTest {
 protected:
  void Open(MenuBar& bar, const char* text) {
    bar.SetMenuText(text);
    bar.SetVisible(1);
    bar.SetActive(1);
  }
};

TEST_F(MenuBarTest, InitSpansTheScreenAroundItsRow) {
  MenuBar bar(24);
  EXPECT_EQ(bar.TakeStatus(), ViewStatus::kOk);
  std::int16_t x1, y1, x2, y2;
  bar.GetBounds(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 23);
  EXPECT_EQ(x2, 80);
  EXPECT_EQ(y2, 25);
  EXPECT_EQ(bar.GetChosen(), 0);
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
    const bool hot = col == 5 || col == 15 || col == 25 || col == 35 || col == 44 || col == 54 ||
                     col == 64 || col == 74;
    EXPECT_EQ(AttrAt(col, 24), hot ? 0x14 : 0x1F) << "column " << col;
  }
  EXPECT_EQ(AttrAt(1, 24), 0x07) << "the frame columns are never drawn";
  EXPECT_EQ(AttrAt(80, 24), 0x07);
  EXPECT_EQ(AttrAt(40, 23), 0x07);
  EXPECT_EQ(platform::TheMemory().Used(), 0) << "the bar saves nothing beneath it";
}

TEST_F(MenuBarTest, HotLetterTakesTheBarsBackground) {
  MenuBar bar(24);
  Open(bar, " ~Go ~");
  bar.SetTextColour(0x70);
  bar.Draw();
  EXPECT_EQ(Text(1, 24, 6), "  Go ~");
  EXPECT_EQ(AttrAt(3, 24), 0x74);
  EXPECT_EQ(AttrAt(4, 24), 0x70);
  EXPECT_EQ(AttrAt(6, 24), 0x70) << "a tilde in the last position is shown plain";
}

TEST_F(MenuBarTest, LeadingTildeIsDrawnAsAHotLetter) {
  MenuBar bar(24);
  Open(bar, "~Alpha ~Beta");
  bar.Draw();
  EXPECT_EQ(Text(2, 24, 10), "Alpha Beta");
  EXPECT_EQ(AttrAt(2, 24), 0x14);
  EXPECT_EQ(AttrAt(8, 24), 0x14);
}

TEST_F(MenuBarTest, DrawNeedsActiveAndVisible) {
  for (int flags = 0; flags < 3; ++flags) {
    MenuBar bar(24);
    bar.SetMenuText(kMainMenu);
    bar.SetVisible(flags == 1 ? 1 : 0);
    bar.SetActive(flags == 2 ? 1 : 0);
    bar.Draw();
    bar.Show();
    EXPECT_EQ(Row(24), std::string(80, ' ')) << flags;
    EXPECT_EQ(AttrAt(10, 24), 0x07) << flags;
  }
}

struct HotCase {
  const char* text;
  Event ev;
  std::int16_t chosen;
  EventKind kind_after;
};

class MenuBarHotLetterTest : public MenuBarTest, public ::testing::WithParamInterface<HotCase> {};

TEST_P(MenuBarHotLetterTest, ChoosesByHotLetter) {
  const HotCase& c = GetParam();
  MenuBar bar(24);
  Open(bar, c.text);
  Event ev = c.ev;
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.GetChosen(), c.chosen);
  EXPECT_EQ(ev.kind, c.kind_after);
  EXPECT_EQ(ev.code, c.ev.code);
  EXPECT_EQ(ev.special, c.ev.special);
}

Event WithView(Event ev, std::int16_t view) {
  ev.view_id = view;
  return ev;
}
Event WithKind(Event ev, EventKind kind) {
  ev.kind = kind;
  return ev;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuBarHotLetterTest,
    ::testing::Values(
        HotCase{kMainMenu, KeyEvent('M'), 2, EventKind::kChosen},
        HotCase{kMainMenu, KeyEvent('m'), 2, EventKind::kChosen},  // the code is upper-cased too
        HotCase{kMainMenu, KeyEvent('F'), 1, EventKind::kChosen},
        HotCase{kMainMenu, KeyEvent('B'), 8, EventKind::kChosen},
        HotCase{kMainMenu, KeyEvent('X'), 0, EventKind::kKey},
        HotCase{kMainMenu, KeyEvent(' '), 0, EventKind::kKey},
        // Special keys pass through: Up is the letter H, PgDn the letter Q.
        HotCase{kMainMenu, KeyEvent('M', true), 0, EventKind::kKey},
        HotCase{kMainMenu, KeyEvent(platform::kScanUp, true), 0, EventKind::kKey},
        HotCase{kMainMenu, KeyEvent(platform::kKeyEnter, true), 0, EventKind::kKey},
        // Only unclaimed keys meant for any view or for the bar count.
        HotCase{kMainMenu, WithKind(KeyEvent('M'), EventKind::kChosen), 0, EventKind::kChosen},
        HotCase{kMainMenu, WithKind(KeyEvent('M'), EventKind::kHandled), 0, EventKind::kHandled},
        HotCase{kMainMenu, WithView(KeyEvent('M'), 7), 0, EventKind::kKey},
        // The Read submenu writes one hot letter in lower case.
        HotCase{kReadMenu, KeyEvent('T'), 2, EventKind::kChosen},
        HotCase{kReadMenu, KeyEvent('t'), 2, EventKind::kChosen},
        HotCase{kReadMenu, KeyEvent('N'), 1, EventKind::kChosen},
        HotCase{kReadMenu, KeyEvent('B'), 3, EventKind::kChosen},
        // A tilde in the first position starts no item; numbering starts after it.
        HotCase{"~Alpha ~Beta", KeyEvent('A'), 0, EventKind::kKey},
        HotCase{"~Alpha ~Beta", KeyEvent('B'), 1, EventKind::kChosen},
        // Two items with one letter: the first wins.
        HotCase{"  ~Save  ~Sort", KeyEvent('S'), 1, EventKind::kChosen},
        // A tilde in the last position has no letter, but it counts as an item.
        HotCase{" ~Go ~", KeyEvent('~'), 0, EventKind::kKey},
        HotCase{" ~~ ~X", KeyEvent('~'), 1, EventKind::kChosen},
        HotCase{" ~Go ~", KeyEvent('G'), 1, EventKind::kChosen},
        HotCase{"", KeyEvent('A'), 0, EventKind::kKey}));

TEST_F(MenuBarTest, EveryKeyTheBarLooksAtResetsChosen) {
  MenuBar bar(24);
  Open(bar, kMainMenu);
  Event ev = KeyEvent('S');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.GetChosen(), 3);
  ev = KeyEvent('Z');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.GetChosen(), 0);
  ev = KeyEvent('S');
  bar.HandleEvent(ev);
  ev = KeyEvent(platform::kScanDown, true);
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.GetChosen(), 3) << "a special key is not looked at";
  bar.ClearChosen();
  EXPECT_EQ(bar.GetChosen(), 0);
}

TEST_F(MenuBarTest, HiddenOrInactiveBarTakesNothing) {
  MenuBar bar(24);
  bar.SetMenuText(kMainMenu);
  bar.SetVisible(1);
  Event ev = KeyEvent('M');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.GetChosen(), 0);
  EXPECT_EQ(ev.kind, EventKind::kKey);
  bar.SetVisible(0);
  bar.SetActive(1);
  bar.HandleEvent(ev);
  EXPECT_EQ(ev.kind, EventKind::kKey);
}

TEST_F(MenuBarTest, SetMenuTextKeeps255CharactersAndDoesNotRedraw) {
  MenuBar bar(24);
  Open(bar, "");
  bar.SetMenuText(std::string(300, ' ') + "~Q");
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(AttrAt(10, 24), 0x07) << "not drawn until asked";
  Event ev = KeyEvent('Q');
  bar.HandleEvent(ev);
  EXPECT_EQ(bar.GetChosen(), 0) << "the item past 255 characters is cut off";
}

}  // namespace
}  // namespace grimwell
