// The Bye command: quitting, with a question whenever spells are loaded.
#pragma once

#include "catalogue/spell_list.h"
#include "ui/boxes.h"

namespace grimwell {

// Asks whether to quit: returns kYes at once for an empty catalogue;
// otherwise the reply to "Quit program?", kNotShown when the question
// cannot be shown.
[[nodiscard]] Reply ByeControl(SpellList& catalogue);

}  // namespace grimwell
