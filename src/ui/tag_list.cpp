/*
 * Toggling goes through the list, and the redraw that follows shows the new mark; without a list
 * only the redraw runs.
 */
#include "ui/tag_list.h"

namespace grimwell {

TagList::TagList(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : PickList(x1, y1, x2, y2) {}

void TagList::Pick(Event& /*ev*/) {
  if (list_ != nullptr) list_->ToggleTag();
  Draw();
}

void TagList::Draw() {
  DrawEntries(true, mark_colour_);
}

}  // namespace grimwell
