#include "ui/menu_bar.h"

#include "ui/screen.h"

namespace grimwell {
namespace {

constexpr char kTilde = '~';
constexpr std::uint8_t kHotLetterColour = 4;  // red

std::uint8_t UpCase(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace

MenuBar::MenuBar(std::int16_t row)
    : Window(1, static_cast<std::int16_t>(row - 1), static_cast<std::int16_t>(ScreenCols()),
             static_cast<std::int16_t>(row + 1)) {}

void MenuBar::Show() {
  Draw();
}

void MenuBar::Draw() {
  if (!Active || !Visible) return;
  Clear();
  const std::size_t len = MenuText.size();
  const int row = Y1 + 1;
  const std::uint8_t hot_attr = static_cast<std::uint8_t>((TextColour & 0xF0) | kHotLetterColour);
  int c = 1;
  for (std::size_t i = 1; i <= len; ++c) {
    const char ch = MenuText[i - 1];
    if (ch == kTilde && i < len) {
      WriteAt(X1 + c, row, hot_attr, std::string_view(&MenuText[i], 1));
      i += 2;
    } else {
      WriteAt(X1 + c, row, TextColour, std::string_view(&MenuText[i - 1], 1));
      i += 1;
    }
  }
}

void MenuBar::HandleEvent(Event& ev) {
  if (!Visible || !Active) return;
  if (ev.ViewId != 0 && ev.ViewId != ViewId) return;
  if (ev.Kind != KindKey || ev.Special) return;
  const std::size_t len = MenuText.size();
  const std::uint8_t code = UpCase(ev.Code);
  std::int16_t count = 0;
  Chosen = 0;
  // Tildes from the second position on start items; the first never does.
  for (std::size_t pos = 2; pos <= len; ++pos) {
    if (MenuText[pos - 1] != kTilde) continue;
    ++count;
    if (pos < len && UpCase(MenuText.At(pos + 1)) == code) {
      Chosen = count;
      ev.Kind = KindChosen;
      return;
    }
  }
}

}  // namespace grimwell
