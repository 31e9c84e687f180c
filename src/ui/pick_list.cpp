#include "ui/pick_list.h"

#include <algorithm>

#include "ui/screen.h"

namespace grimwell {
namespace {

constexpr char kMarkLeft[] = "\xAF";   // »
constexpr char kMarkRight[] = "\xAE";  // «

}  // namespace

PickList::PickList(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : ListView(x1, y1, x2, y2) {}

void PickList::Show() {
  Window::Show();
  Draw();
}

void PickList::LineUp() {
  if (BarRow > 1) {
    --BarRow;
  } else if (Top != nullptr && Top->Prev != nullptr) {
    Top = Top->Prev;
  }
}

void PickList::LineDown() {
  SyncCursor();
  const ListNode* under_bar = List != nullptr ? List->GetCursor() : nullptr;
  if (under_bar == nullptr || under_bar->Next == nullptr) return;
  if (BarRow < InteriorRows()) {
    ++BarRow;
  } else {
    Top = Top->Next;
  }
}

void PickList::SetList(LinkedList* list) {
  BarRow = 1;
  ListView::SetList(list);
}

void PickList::SyncCursor() {
  if (List == nullptr) return;
  List->SetCursor(Top);
  // Stops at the end rather than stepping off it, which would leave a
  // stray status in the list.
  for (int i = 1; i < BarRow && !List->AtEnd(); ++i) List->GoNext();
}

int PickList::EntryRowAt(int col, int row) const {
  if (!CanDraw() || col <= X1 || col >= X2 || row <= Y1 || row >= Y2) return 0;
  const int entry_row = row - Y1;
  const ListNode* node = Top;
  for (int i = 1; i < entry_row && node != nullptr; ++i) node = node->Next;
  return node != nullptr ? entry_row : 0;
}

void PickList::DrawEntries(bool marks, std::uint8_t mark_colour) {
  if (!CanDraw()) return;
  Clear();
  const std::size_t width = static_cast<std::size_t>(std::max(X2 - X1 - 3, 0));
  List->SetCursor(Top);
  for (int i = 1; i <= InteriorRows() && !List->AtEnd(); ++i) {
    WriteAt(X1 + 2, Y1 + i, TextColour, CurrentDisplayText().view().substr(0, width));
    if (marks && List->IsTagged()) {
      WriteAt(X1 + 1, Y1 + i, mark_colour, kMarkLeft);
      WriteAt(X2 - 1, Y1 + i, mark_colour, kMarkRight);
    }
    List->GoNext();
  }
  PaintAttr(static_cast<std::int16_t>(Y1 + BarRow), static_cast<std::int16_t>(X1 + 1),
            static_cast<std::int16_t>(X2 - 1), BarColour);
}

}  // namespace grimwell
