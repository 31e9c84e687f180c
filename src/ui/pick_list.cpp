/*
 * Keeps a highlighted bar over a scrolling part of a linked list. top_ is the node drawn on
 * interior row 1, so the entry under the bar lies bar_row_ - 1 nodes after it. The list's own
 * cursor is derived from these two by SyncCursor, and drawing moves it as well.
 */
#include "ui/pick_list.h"

#include <algorithm>

#include "pc/keys.h"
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

void PickList::HandleEvent(Event& ev) {
  if (!TakesEvent(ev)) return;
  if (ScrollKey(ev.code)) return;
  if (ev.code == pc::kKeyEnter) {
    // DrawEntries leaves the cursor behind the last entry drawn, so it must return to the bar
    // before Pick uses it.
    SyncCursor();
    Pick(ev);
  }
}

void PickList::LineUp() {
  if (bar_row_ > 1) {
    --bar_row_;
  } else if (top_ != nullptr && top_->prev != nullptr) {
    top_ = top_->prev;
  }
}

void PickList::LineDown() {
  SyncCursor();
  const ListNode* under_bar = list_ != nullptr ? list_->GetCursor() : nullptr;
  if (under_bar == nullptr || under_bar->next == nullptr) return;
  if (bar_row_ < InteriorRows()) {
    ++bar_row_;
  } else {
    // The bar stays on the last row while the entries move up beneath it by one.
    top_ = top_->next;
  }
}

void PickList::SetList(LinkedList* list) {
  bar_row_ = 1;
  ListView::SetList(list);
}

void PickList::SyncCursor() {
  if (list_ == nullptr) return;
  list_->SetCursor(top_);
  // Stops at the end rather than stepping off it, which would leave a
  // stray status in the list.
  for (int i = 1; i < bar_row_ && !list_->AtEnd(); ++i) list_->GoNext();
}

int PickList::EntryRowAt(int col, int row) const {
  if (!CanDraw() || col <= x1_ || col >= x2_ || row <= y1_ || row >= y2_) return 0;
  // With y1_ at 5, row 8 gives 3, and two steps from top_ must still find a node.
  const int entry_row = row - y1_;
  const ListNode* node = top_;
  for (int i = 1; i < entry_row && node != nullptr; ++i) node = node->next;
  return node != nullptr ? entry_row : 0;
}

void PickList::DrawEntries(bool marks, std::uint8_t mark_colour) {
  if (!CanDraw()) return;
  Clear();
  // Frame and blank columns take two cells on each side: x1_ 1 and x2_ 80 leave 76. Longer text
  // would overwrite the right mark column and the frame.
  const std::size_t width = static_cast<std::size_t>(std::max(x2_ - x1_ - 3, 0));
  list_->SetCursor(top_);
  for (int i = 1; i <= InteriorRows() && !list_->AtEnd(); ++i) {
    WriteAt(x1_ + 2, y1_ + i, text_colour_, CurrentDisplayText().view().substr(0, width));
    if (marks && list_->IsTagged()) {
      WriteAt(x1_ + 1, y1_ + i, mark_colour, kMarkLeft);
      WriteAt(x2_ - 1, y1_ + i, mark_colour, kMarkRight);
    }
    list_->GoNext();
  }
  PaintAttr(static_cast<std::int16_t>(y1_ + bar_row_), static_cast<std::int16_t>(x1_ + 1),
            static_cast<std::int16_t>(x2_ - 1), bar_colour_);
}

}  // namespace grimwell
