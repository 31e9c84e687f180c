// ChoiceList: a pick list whose Enter chooses the entry under the bar; the
// event then comes back as chosen and the entry's text is kept.
#pragma once

#include <cstdint>

#include "base/short_string.h"
#include "ui/pick_list.h"

namespace grimwell {

class ChoiceList : public PickList {
 public:
  // Makes the view on the rectangle, as Window does, with no list.
  ChoiceList(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  // Draws the entries and the bar.
  void Draw() override;

  // Returns (or copies to s) the display text of the entry chosen last
  // (empty before any choice).
  void GetChosenText(ShortString& s) const { s = chosen_text_; }
  ShortString GetChosenText() const { return chosen_text_; }

 protected:
  // Chooses the entry: its text is kept and the event comes back as chosen.
  void Pick(Event& ev) override;

  ShortString chosen_text_;
};

}  // namespace grimwell
