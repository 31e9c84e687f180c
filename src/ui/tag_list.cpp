#include "ui/tag_list.h"

#include "platform/keys.h"

namespace grimwell {

TagList::TagList(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
    : PickList(x1, y1, x2, y2) {}

void TagList::HandleEvent(Event& ev) {
  if (!TakesEvent(ev)) return;
  if (ScrollKey(ev.code)) return;
  if (ev.code == platform::kKeyEnter) {
    SyncCursor();
    if (list_ != nullptr) list_->ToggleTag();
    Draw();
  }
}

void TagList::Draw() {
  DrawEntries(true, mark_colour_);
}

}  // namespace grimwell
