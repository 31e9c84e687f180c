#include "ui/menu_bar.h"

#include "base/text_utils.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

constexpr std::uint8_t kHotLetterColour = 4;  // red

}  // namespace

MenuBar::MenuBar(std::int16_t row)
    : Window(1, static_cast<std::int16_t>(row - 1), static_cast<std::int16_t>(ScreenCols()),
             static_cast<std::int16_t>(row + 1)) {}

void MenuBar::Show() {
  Draw();
}

void MenuBar::Draw() {
  if (!active_ || !visible_) return;
  Clear();
  const int row = y1_ + 1;
  const std::uint8_t hot_attr = static_cast<std::uint8_t>((text_colour_ & 0xF0) | kHotLetterColour);
  WriteAt(ColumnOf(title_label_), row, text_colour_, title_label_.text);
  for (const MenuEntry& entry : entries_) {
    const int col = ColumnOf(entry.label);
    WriteAt(col, row, text_colour_, entry.label.text);
    WriteAt(col + static_cast<int>(entry.hot_place), row, hot_attr,
            entry.label.text.substr(entry.hot_place, 1));
  }
}

std::uint8_t MenuBar::HotLetterAt(int col, int row) const {
  if (!visible_ || !active_ || row != y1_ + 1) return 0;
  for (const MenuEntry& entry : entries_) {
    const int first = ColumnOf(entry.label);
    const int last = first + static_cast<int>(entry.label.text.size()) - 1;
    if (col >= first && col <= last) return static_cast<std::uint8_t>(entry.HotLetter());
  }
  return 0;
}

void MenuBar::HandleEvent(Event& ev) {
  if (!visible_ || !active_) return;
  if (ev.view_id != 0 && ev.view_id != view_id_) return;
  if (ev.kind != EventKind::kKey || ev.special) return;
  const std::uint8_t code = UpCase(ev.code);
  chosen_.reset();
  for (std::size_t place = 0; place < entries_.size(); ++place) {
    if (UpCase(static_cast<std::uint8_t>(entries_[place].HotLetter())) == code) {
      chosen_ = place;
      ev.kind = EventKind::kChosen;
      return;
    }
  }
}

}  // namespace grimwell
