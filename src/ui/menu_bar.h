// MenuBar: the one line at the bottom of the screen from which every command
// is chosen. Its text shows the items of the current menu, each with a hot
// letter marked by a tilde before it; a hot letter chooses its item, and
// every other key passes on to the view that has the user's attention. A
// submenu is the same bar with another line of text.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "ui/event.h"
#include "ui/window.h"

namespace grimwell {

class MenuBar : public Window {
 public:
  // A window from (1, row - 1) to (ScreenCols, row + 1): the menu line is the
  // given row. MenuText is empty and Chosen 0.
  explicit MenuBar(std::int16_t row);

  // The bar saves nothing beneath it: Show is Draw.
  void Show() override;
  // Blanks the bar's row in TextColour and writes MenuText on it, each hot
  // letter red on the bar's background and the tildes taking no room.
  // Nothing when the bar is not both Active and Visible.
  void Draw() override;
  // A one-code key event of kind KindKey whose code is the hot letter of an
  // item (compared without regard to case) chooses it: Chosen becomes the
  // item's number and the event's kind KindChosen. Any other key leaves
  // Chosen 0 and the event as it was.
  void HandleEvent(Event& ev) override;

  // MenuText = the first 255 characters of s; the bar is not redrawn.
  void SetMenuText(std::string_view s) { MenuText.Assign(s); }
  std::int16_t GetChosen() const { return Chosen; }
  // The hot letter of the item drawn at the cell, as MenuText writes it; 0
  // where no item is, and while the bar is not Active and Visible. An item
  // is its hot letter with the words around it, up to two blanks on either
  // side ("Next tagged spell"); items that no key chooses (a tilde in the
  // first position) have none.
  std::uint8_t HotLetterAt(int col, int row) const;
  void ClearChosen() { Chosen = 0; }

 protected:
  // The menu line: a tilde marks the next character as a hot letter. Items
  // are numbered from 1 in the order of their tildes; a tilde in the first
  // position starts none, and one in the last position has no letter.
  ShortString MenuText;
  // The item chosen by the last key, counted from 1; 0 = none.
  std::int16_t Chosen = 0;
};

}  // namespace grimwell
