// The step every command that works on spells takes first.
#pragma once

#include "catalogue/spell_list.h"

namespace grimwell {

// Reports whether the catalogue holds a spell; otherwise shows "No data
// stored!", and the command goes no further.
bool CatalogueHasSpells(const SpellList& catalogue);

}  // namespace grimwell
