// The step every command that works on spells takes first.
#pragma once

#include "catalogue/spell_list.h"

namespace grimwell {

// True when the catalogue holds a spell; otherwise "No data stored!" is
// shown and the command goes no further.
bool CatalogueHasSpells(const SpellList& catalogue);

}  // namespace grimwell
