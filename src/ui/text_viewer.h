// TextViewer: a list view that scrolls through lines of text. A line that
// begins with a tilde is markup and uses the whole interior; any other line
// is drawn plain from margin_ columns right of the left frame. The viewer
// swallows every special key it sees.
#pragma once

#include <cstdint>

#include "ui/list_view.h"

namespace grimwell {

class TextViewer : public ListView {
 public:
  // Makes the view on the rectangle, as Window does, with no list.
  TextViewer(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  // Shows the window as Window::Show does, then draws the lines.
  void Show() override;
  // Scrolls by Up, Down, PgUp and PgDn; every key that reaches the viewer
  // leaves marked handled.
  void HandleEvent(Event& ev) override;
  void Draw() override;

  // Sets the margin: plain lines start at column x1_ + m; m below 1 or at or
  // beyond x2_ sets status_ -7 and keeps the margin.
  void SetMargin(std::int16_t m);

 protected:
  std::int16_t margin_ = 1;
};

}  // namespace grimwell
