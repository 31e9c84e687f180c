// TagList: a pick list whose Enter toggles the tag of the entry under the
// bar. Tagged entries show between the marks » and «. Every event leaves as
// it came, so the caller sees Enter, Esc and every other key.
#pragma once

#include <cstdint>

#include "ui/pick_list.h"

namespace grimwell {

class TagList : public PickList {
 public:
  // Makes the view on the rectangle, as Window does, with no list.
  TagList(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  // Draws the entries, the marks of the tagged ones and the bar.
  void Draw() override;

 protected:
  // Toggles the entry's tag and draws the list again.
  void Pick(Event& ev) override;

  std::uint8_t mark_colour_ = 0x4F;
};

}  // namespace grimwell
