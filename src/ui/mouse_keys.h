// MouseKeys: the mouse as a second way to type. The event loops hand it
// each mouse event with the views that take their keys; it answers with the
// keys a user would have typed at that place, and nothing anywhere else:
//
// - a click (the left button pressed and released on one cell) on an item
//   of the menu bar: that item's hot letter;
// - a click on an entry of a pick list (the main window while a menu waits,
//   the Mark dialogs): the Up or Down presses that bring the bar to it; a
//   second click on the same row within 400 ms: Enter;
// - a notch of the wheel over a list view (the main window, a pick list,
//   the reader): three Up or three Down.
//
// A click on a row with no entry, on a frame or off every view gives
// nothing, and so does every other button.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/keys.h"
#include "pc/mouse.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace grimwell {

class MouseKeys {
 public:
  static constexpr std::int64_t kDoubleClickMs = 400;
  static constexpr int kWheelLines = 3;

  // Translates ev into the keys it stands for where bar (nullptr: no bar
  // takes keys) and view take the keys; returns them, none for an event
  // that means nothing there.
  std::vector<pc::PcKey> Translate(const pc::MouseEvent& ev, const MenuBar* bar,
                                   const Window& view);
  // Forgets a half-made click and the last click.
  void Forget() { *this = MouseKeys(); }

 private:
  std::vector<pc::PcKey> Click(int col, int row, std::int64_t time_ms, const MenuBar* bar,
                               const Window& view);

  bool pressed_ = false;  // the left button went down at press_col_, press_row_
  int press_col_ = 0;
  int press_row_ = 0;
  std::int64_t press_ms_ = 0;
  // The last click that moved a bar, for a double click.
  const Window* last_view_ = nullptr;
  int last_row_ = 0;
  std::int64_t last_ms_ = 0;
};

}  // namespace grimwell
