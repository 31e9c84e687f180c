// PickList: a list view with a highlighted bar over one of its entries. The
// bar moves first and the list scrolls when the bar stands on the first or
// last interior row. Entries keep one blank column on each side. Never
// created itself: see ChoiceList and TagList.
#pragma once

#include <cstdint>

#include "ui/list_view.h"

namespace grimwell {

class PickList : public ListView {
 public:
  // Shows the window as Window::Show does, then draws the entries and the
  // bar.
  void Show() override;
  // Moves the bar by Up, Down, PgUp and PgDn; on Enter puts the list's
  // cursor on the entry under the bar and picks that entry (Pick).
  void HandleEvent(Event& ev) override;
  void LineUp() override;
  void LineDown() override;
  // Puts the bar back on the first row, then attaches the list as
  // ListView::SetList does.
  void SetList(LinkedList* list) override;
  // Puts the list's cursor on the element under the bar.
  virtual void SyncCursor();

  // Returns the interior row of the bar, from 1.
  std::int16_t GetBarRow() const { return bar_row_; }
  // Returns the interior row (from 1) whose entry is drawn at the cell; 0
  // for a cell of the frame, one outside the window or below the last
  // entry, and whenever the list view does not draw.
  int EntryRowAt(int col, int row) const;

 protected:
  PickList(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  // Does what Enter does with the entry under the bar, the list's cursor on
  // it.
  virtual void Pick(Event& ev) = 0;

  // Draws the entries from top_ on, with the marks of tagged entries when
  // asked, then paints the bar's row.
  void DrawEntries(bool marks, std::uint8_t mark_colour);

  std::int16_t bar_row_ = 1;
  std::uint8_t bar_colour_ = 0x78;
};

}  // namespace grimwell
