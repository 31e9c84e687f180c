/*
 * Turns a pick into a stored text plus a changed event kind that a loop can test.
 */
#include "ui/choice_list.h"

namespace grimwell {

ChoiceList::ChoiceList(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : PickList(x1, y1, x2, y2) {}

void ChoiceList::Pick(Event& ev) {
  chosen_text_ = CurrentDisplayText();
  ev.kind = EventKind::kChosen;
}

void ChoiceList::Draw() {
  DrawEntries(false, 0);
}

}  // namespace grimwell
