#include "ui/text_viewer.h"

#include <algorithm>

#include "ui/markup.h"
#include "ui/screen.h"

namespace grimwell {

TextViewer::TextViewer(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : ListView(x1, y1, x2, y2) {}

void TextViewer::Show() {
  Window::Show();
  Draw();
}

void TextViewer::HandleEvent(Event& ev) {
  if (!TakesEvent(ev)) return;
  ScrollKey(ev.Code);
  ev.Kind = EventKind::kHandled;
}

void TextViewer::Draw() {
  if (!CanDraw()) return;
  Clear();
  const std::size_t width = static_cast<std::size_t>(std::max(X2 - X1 - Margin, 0));
  List->SetCursor(Top);
  for (int i = 1; i <= InteriorRows() && !List->AtEnd(); ++i) {
    const ShortString s = CurrentDisplayText();
    if (!s.empty() && s[0] == '~') {
      DrawMarkupLine(static_cast<std::uint8_t>(X1 + 1), static_cast<std::uint8_t>(X2 - 1), 1,
                     static_cast<std::uint8_t>(Y1 + i), TextColour, s);
    } else {
      WriteAt(X1 + Margin, Y1 + i, TextColour, s.view().substr(0, width));
    }
    List->GoNext();
  }
}

void TextViewer::SetMargin(std::int16_t m) {
  if (m < 1 || m >= X2) {
    Status = kViewBadMargin;
    return;
  }
  Margin = m;
}

}  // namespace grimwell
