// SDL mouse events to mouse events in cells of the screen.
#include "window/mouse_map.h"

#include <gtest/gtest.h>

namespace grimwell::platform {
namespace {

// Cells count from 1, by whole division: x 360 is 360 / 9 + 1 = 41 and y 200 is 200 / 16 + 1 = 13.
// A point outside the 720x400 picture gives 0 for both, even if only one coordinate is out, as
// with 720,10.
TEST(MouseMapTest, ACellIsNinePixelsWideAndSixteenHigh) {
  struct Case {
    int x, y, col, row;
  };
  const Case cases[] = {
      {0, 0, 1, 1},    {8, 15, 1, 1},   {9, 16, 2, 2},  {719, 399, 80, 25}, {360, 200, 41, 13},
      {720, 10, 0, 0}, {10, 400, 0, 0}, {-1, 10, 0, 0}, {10, -1, 0, 0},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a result left unset fails.
    int col = -1, row = -1;
    CellAt(c.x, c.y, col, row);
    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

// Point 100,50 lies in column 100 / 9 + 1 = 12 and row 50 / 16 + 1 = 4.
TEST(MouseMapTest, ButtonsGoDownAndUpAtTheirCell) {
  struct Case {
    Uint8 button;
    bool known;
    pc::MouseButton as;
  };
  // Both side buttons share kOther. Button 9 is unknown: the mapping returns false, and the button
  // named in its row is never compared.
  const Case cases[] = {
      {SDL_BUTTON_LEFT, true, pc::MouseButton::kLeftButton},
      {SDL_BUTTON_MIDDLE, true, pc::MouseButton::kMiddleButton},
      {SDL_BUTTON_RIGHT, true, pc::MouseButton::kRightButton},
      {SDL_BUTTON_X1, true, pc::MouseButton::kOther},
      {SDL_BUTTON_X2, true, pc::MouseButton::kOther},
      {9, false, pc::MouseButton::kLeftButton},
  };
  for (const Case& c : cases) {
    for (const Uint8 state : {Uint8{SDL_PRESSED}, Uint8{SDL_RELEASED}}) {
      SDL_MouseButtonEvent e{};
      e.button = c.button;
      e.state = state;
      e.x = 100;
      e.y = 50;
      e.timestamp = 1234;
      pc::MouseEvent ev;
      ASSERT_EQ(MapMouseButton(e, ev), c.known) << int{c.button};
      if (!c.known) continue;
      EXPECT_EQ(ev.button, c.as);
      EXPECT_EQ(ev.action,
                state == SDL_PRESSED ? pc::MouseAction::kPress : pc::MouseAction::kRelease);
      EXPECT_EQ(ev.col, 12);
      EXPECT_EQ(ev.row, 4);
      EXPECT_EQ(ev.time_ms, 1234);
    }
  }
}

// The sign of y gives the direction and its size the number of events, each at the cell passed in.
TEST(MouseMapTest, EachNotchOfTheWheelIsOneEvent) {
  SDL_MouseWheelEvent e{};
  e.y = 2;
  e.direction = SDL_MOUSEWHEEL_NORMAL;
  std::vector<pc::MouseEvent> up = MapMouseWheel(e, 30, 10);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0].button, pc::MouseButton::kWheelUp);
  EXPECT_EQ(up[1].col, 30);
  EXPECT_EQ(up[1].row, 10);
  e.y = -1;
  std::vector<pc::MouseEvent> down = MapMouseWheel(e, 30, 10);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].button, pc::MouseButton::kWheelDown);
  // The flipped direction reverses the sign, so -1 here counts as +1 and turns the wheel up.
  e.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling: the same turn of the wheel
  EXPECT_EQ(MapMouseWheel(e, 30, 10)[0].button, pc::MouseButton::kWheelUp);
  e.y = 0;  // a sideways turn
  EXPECT_TRUE(MapMouseWheel(e, 30, 10).empty());
}

}  // namespace
}  // namespace grimwell::platform
