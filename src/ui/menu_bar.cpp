#include "ui/menu_bar.h"

#include <string>
#include <vector>

#include "base/text_utils.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

constexpr char kTilde = '~';
constexpr std::uint8_t kHotLetterColour = 4;  // red

// The cells a menu line takes on the bar: its tildes take none.
int ShownCells(const std::string& line) {
  int cells = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == kTilde && i + 1 < line.size()) continue;
    ++cells;
  }
  return cells;
}

}  // namespace

void AppendMenuLabel(std::string& line, const MenuLabel& label, char hot_letter) {
  const int shown = ShownCells(line);
  if (label.column > shown) line.append(static_cast<std::size_t>(label.column - shown), ' ');
  const std::string_view text = label.text;
  std::size_t hot_at = std::string_view::npos;
  for (std::size_t i = 0; hot_letter != 0 && i < text.size(); ++i) {
    if (text[i] == hot_letter && (i == 0 || text[i - 1] == ' ')) {
      hot_at = i;
      break;
    }
  }
  if (hot_at == std::string_view::npos) {
    line += text;
    return;
  }
  line += text.substr(0, hot_at);
  line += kTilde;
  line += text.substr(hot_at);
}

void PadMenuLine(std::string& line, int width) {
  const int shown = ShownCells(line);
  if (width > shown) line.append(static_cast<std::size_t>(width - shown), ' ');
}

MenuBar::MenuBar(std::int16_t row)
    : Window(1, static_cast<std::int16_t>(row - 1), static_cast<std::int16_t>(ScreenCols()),
             static_cast<std::int16_t>(row + 1)) {}

void MenuBar::Show() {
  Draw();
}

void MenuBar::Draw() {
  if (!active_ || !visible_) return;
  Clear();
  const std::size_t len = menu_text_.size();
  const int row = y1_ + 1;
  const std::uint8_t hot_attr = static_cast<std::uint8_t>((text_colour_ & 0xF0) | kHotLetterColour);
  int c = 1;
  for (std::size_t i = 1; i <= len; ++c) {
    const char ch = menu_text_[i - 1];
    if (ch == kTilde && i < len) {
      WriteAt(x1_ + c, row, hot_attr, std::string_view(&menu_text_[i], 1));
      i += 2;
    } else {
      WriteAt(x1_ + c, row, text_colour_, std::string_view(&menu_text_[i - 1], 1));
      i += 1;
    }
  }
}

std::uint8_t MenuBar::HotLetterAt(int col, int row) const {
  if (!visible_ || !active_ || row != y1_ + 1) return 0;
  // The line as Draw writes it: character k (from 1) at column x1_ + k, and
  // which of them are hot letters that choose an item.
  std::string shown;
  std::vector<bool> hot;
  const std::size_t len = menu_text_.size();
  for (std::size_t i = 1; i <= len;) {
    const char ch = menu_text_[i - 1];
    if (ch == kTilde && i < len) {
      shown += menu_text_[i];
      hot.push_back(i >= 2);
      i += 2;
    } else {
      shown += ch;
      hot.push_back(false);
      i += 1;
    }
  }
  const int n = static_cast<int>(shown.size());
  const auto blank = [&](int k) { return k < 1 || k > n || shown[k - 1] == ' '; };
  // Two blanks in a row, or the ends of the line, part the items.
  const auto gap = [&](int k) {
    return blank(k) && (k < 1 || k > n || blank(k - 1) || blank(k + 1));
  };
  const int c = col - x1_;
  if (gap(c)) return 0;
  int first = c;
  while (!gap(first - 1)) --first;
  int last = c;
  while (!gap(last + 1)) ++last;
  // Where two items share a stretch, a cell belongs to the hot letter
  // before it, or to the first one when none is.
  int pick = 0;
  for (int k = first; k <= last; ++k) {
    if (!hot[k - 1]) continue;
    if (k <= c || pick == 0) pick = k;
    if (k >= c) break;
  }
  return pick != 0 ? static_cast<std::uint8_t>(shown[pick - 1]) : 0;
}

void MenuBar::HandleEvent(Event& ev) {
  if (!visible_ || !active_) return;
  if (ev.view_id != 0 && ev.view_id != view_id_) return;
  if (ev.kind != EventKind::kKey || ev.special) return;
  const std::size_t len = menu_text_.size();
  const std::uint8_t code = UpCase(ev.code);
  std::int16_t count = 0;
  chosen_ = 0;
  // Tildes from the second position on start items; the first never does.
  for (std::size_t pos = 2; pos <= len; ++pos) {
    if (menu_text_[pos - 1] != kTilde) continue;
    ++count;
    if (pos < len && UpCase(menu_text_.At(pos + 1)) == code) {
      chosen_ = count;
      ev.kind = EventKind::kChosen;
      return;
    }
  }
}

}  // namespace grimwell
