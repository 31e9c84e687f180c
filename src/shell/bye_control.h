// The Bye command: quitting, with a question whenever spells are loaded.
#pragma once

#include "catalogue/spell_list.h"

namespace grimwell {

// quit is set at once for an empty catalogue; otherwise it is the answer to
// "Quit program?". failed is set when the question cannot be shown.
void ByeControl(SpellList& catalogue, bool& quit, bool& failed);

}  // namespace grimwell
