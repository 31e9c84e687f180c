// MenuBar: the one line at the bottom of the screen from which every command
// is chosen. Its text shows the items of the current menu, each with a hot
// letter marked by a tilde before it; a hot letter chooses its item, and
// every other key passes on to the view that has the user's attention. A
// submenu is the same bar with another line of text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/short_string.h"
#include "ui/event.h"
#include "ui/window.h"

namespace grimwell {

// Text placed on a menu line: where it begins, in cells from the line's
// start (0 = the first cell), and what it says.
struct MenuLabel {
  int column = 0;
  std::string_view text;
};

// One item of a menu: its label, the letter that chooses it (the first letter
// of the first word of the label that begins with it, written as shown), and
// the command it stands for.
template <typename Command>
struct MenuItem {
  MenuLabel label;
  char hot_letter = 0;
  Command command{};
};

// Appends label to line, blanks first up to its column, a tilde before the
// hot letter when there is one (0: none). Tildes take no cell, so columns
// count the cells shown.
void AppendMenuLabel(std::string& line, const MenuLabel& label, char hot_letter);
// Blanks after the line's last cell up to width cells shown.
void PadMenuLine(std::string& line, int width);

// A menu: a title shown before the items (no text: none), the items in the
// order of the line, and the width the line is padded to with blanks (0: no
// padding). The line on the bar is made from it, and the bar's item numbers
// (from 1, in the order of the line) name the items' commands.
template <typename Command, std::size_t N>
struct Menu {
  MenuLabel title;
  std::array<MenuItem<Command>, N> items;
  int width = 0;

  // The menu line, a tilde before each hot letter.
  std::string Text() const {
    std::string line;
    if (!title.text.empty()) AppendMenuLabel(line, title, 0);
    for (const MenuItem<Command>& item : items) AppendMenuLabel(line, item.label, item.hot_letter);
    PadMenuLine(line, width);
    return line;
  }

  // The command of item number n (from 1); none outside the items.
  std::optional<Command> CommandOf(int n) const {
    if (n < 1 || n > static_cast<int>(N)) return std::nullopt;
    return items[static_cast<std::size_t>(n - 1)].command;
  }
};

class MenuBar : public Window {
 public:
  // A window from (1, row - 1) to (ScreenCols, row + 1): the menu line is the
  // given row. menu_text_ is empty and chosen_ 0.
  explicit MenuBar(std::int16_t row);

  // The bar saves nothing beneath it: Show is Draw.
  void Show() override;
  // Blanks the bar's row in text_colour_ and writes menu_text_ on it, each hot
  // letter red on the bar's background and the tildes taking no room.
  // Nothing when the bar is not both active and visible.
  void Draw() override;
  // A one-code key event of kind EventKind::kKey whose code is the hot letter of an
  // item (compared without regard to case) chooses it: chosen_ becomes the
  // item's number and the event's kind EventKind::kChosen. Any other key leaves
  // chosen_ 0 and the event as it was.
  void HandleEvent(Event& ev) override;

  // menu_text_ = the first 255 characters of s; the bar is not redrawn.
  void SetMenuText(std::string_view s) { menu_text_.Assign(s); }
  // The menu's line becomes menu_text_; the bar is not redrawn.
  template <typename Command, std::size_t N>
  void SetMenu(const Menu<Command, N>& menu) {
    SetMenuText(menu.Text());
  }
  std::int16_t GetChosen() const { return chosen_; }
  // The hot letter of the item drawn at the cell, as menu_text_ writes it; 0
  // where no item is, and while the bar is not active and visible. An item
  // is its hot letter with the words around it, up to two blanks on either
  // side ("Next tagged spell"); items that no key chooses (a tilde in the
  // first position) have none.
  std::uint8_t HotLetterAt(int col, int row) const;
  void ClearChosen() { chosen_ = 0; }

 protected:
  // The menu line: a tilde marks the next character as a hot letter. Items
  // are numbered from 1 in the order of their tildes; a tilde in the first
  // position starts none, and one in the last position has no letter.
  ShortString menu_text_;
  // The item chosen by the last key, counted from 1; 0 = none.
  std::int16_t chosen_ = 0;
};

}  // namespace grimwell
