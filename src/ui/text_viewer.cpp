/*
 * Paints lines of text by walking the list's own cursor from top_ down until the interior rows or
 * the lines run out, so a paint moves that cursor.
 */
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
  ScrollKey(ev.code);
  ev.kind = EventKind::kHandled;
}

void TextViewer::Draw() {
  if (!CanDraw()) return;
  Clear();
  // Plain text may fill columns x1_ + margin_ to x2_ - 1, short of the right frame: x1_ 1, x2_ 80
  // and margin_ 2 give 77. The max keeps a large margin from turning into a huge unsigned width.
  const std::size_t width = static_cast<std::size_t>(std::max(x2_ - x1_ - margin_, 0));
  list_->SetCursor(top_);
  for (int i = 1; i <= InteriorRows() && !list_->AtEnd(); ++i) {
    const ShortString s = CurrentDisplayText();
    if (!s.empty() && s[0] == '~') {
      DrawMarkupLine(static_cast<std::uint8_t>(x1_ + 1), static_cast<std::uint8_t>(x2_ - 1), 1,
                     static_cast<std::uint8_t>(y1_ + i), text_colour_, s);
    } else {
      WriteAt(x1_ + margin_, y1_ + i, text_colour_, s.view().substr(0, width));
    }
    list_->GoNext();
  }
}

void TextViewer::SetMargin(std::int16_t m) {
  if (m < 1 || m >= x2_) {
    status_ = ViewStatus::kBadMargin;
    return;
  }
  margin_ = m;
}

}  // namespace grimwell
