// MenuBar: the one line at the bottom of the screen from which every command
// is chosen. It shows the items of the current menu, each with its hot letter
// in red; a hot letter chooses its item, and every other key passes on to the
// view that has the user's attention. A submenu is the same bar showing
// another menu.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/event.h"
#include "ui/window.h"

namespace grimwell {

// Text placed on a menu line: where it begins, in cells from the line's
// start (0 = the first cell), and what it says.
struct MenuLabel {
  int column = 0;
  std::string_view text;
};

namespace menu_bar_internal {

// Stops the compilation of a menu table that names a hot letter that begins
// no word of its label: it is reached only there. Not constexpr, so that
// such a table fails to compile with this name in the message; declared
// only, as nothing calls it at run time.
void HotLetterBeginsNoWordOfItsLabel();

// Returns where hot_letter stands in text: the first letter, written as
// given, of the first word that begins with it. Fails to compile when no
// word does.
consteval std::size_t HotLetterPlace(std::string_view text, char hot_letter) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == hot_letter && (i == 0 || text[i - 1] == ' ')) return i;
  }
  HotLetterBeginsNoWordOfItsLabel();
  return 0;
}

}  // namespace menu_bar_internal

// What the bar needs of an item: its label and the place in the label's
// text of its hot letter.
struct MenuEntry {
  MenuLabel label;
  std::size_t hot_place = 0;

  char HotLetter() const { return label.text[hot_place]; }
};

// One item of a menu: its label, the letter that chooses it (the first
// letter of the first word of the label that begins with it, written as
// shown), and the command it stands for. A hot letter that begins no word of
// the label does not compile.
template <typename Command>
struct MenuItem : MenuEntry {
  consteval MenuItem(MenuLabel item_label, char hot_letter, Command item_command)
      : MenuEntry{item_label, menu_bar_internal::HotLetterPlace(item_label.text, hot_letter)},
        command(item_command) {}

  Command command;
};

// A menu: a title shown before the items (no text: none) and the items in
// the order of the line. The bar shows it and answers with the item chosen.
template <typename Command, std::size_t N>
struct Menu {
  static_assert(N > 0, "a menu the bar waits on needs an item to choose");

  MenuLabel title;
  std::array<MenuItem<Command>, N> items;
};

class MenuBar : public Window {
 public:
  // Makes a window from (1, row - 1) to (ScreenCols, row + 1): the menu line
  // is the given row. It shows no menu and no item is chosen.
  explicit MenuBar(std::int16_t row);

  // Draws the bar: it saves nothing beneath it, so Show is Draw.
  void Show() override;
  // Blanks the bar's row in text_colour_ and writes the menu's title and
  // labels on it, each at its column, each hot letter red on the bar's
  // background. Nothing when the bar is not both active and visible.
  void Draw() override;
  // Chooses an item by its hot letter: a plain key event (kind
  // EventKind::kKey, not special) whose code is the hot letter of an item
  // (compared without regard to case) chooses the first such item: it
  // becomes the chosen item and the event's kind EventKind::kChosen. Any
  // other plain key leaves no item chosen and the event as it was. A
  // special key, an event for another view, and any event while the bar is
  // not visible and active change nothing.
  void HandleEvent(Event& ev) override;

  // Makes the bar show the menu from now on, with no item chosen; the bar
  // is not redrawn.
  template <typename Command, std::size_t N>
  void SetMenu(const Menu<Command, N>& menu) {
    title_label_ = menu.title;
    entries_.assign(menu.items.begin(), menu.items.end());
    chosen_.reset();
  }
  // Returns the place in its menu's table (from 0) of the item chosen by
  // the last key; none when no item is.
  std::optional<std::size_t> ChosenItem() const { return chosen_; }
  void ClearChosen() { chosen_.reset(); }
  // Returns the hot letter of the item whose label covers the cell, as Draw
  // writes it (the blanks between the words of a label included); 0 where
  // no label of an item is, and while the bar is not active and visible.
  std::uint8_t HotLetterAt(int col, int row) const;

 private:
  // Returns the screen column of the first cell of a label.
  int ColumnOf(const MenuLabel& label) const { return x1_ + 1 + label.column; }

  MenuLabel title_label_;
  std::vector<MenuEntry> entries_;
  std::optional<std::size_t> chosen_;
};

}  // namespace grimwell
