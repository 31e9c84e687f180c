// The Sort command (from the Tools menu): reorders the catalogue in memory by
// level or by name, ascending or descending, and shows it again from the
// top. Tags move with their spells.
#pragma once

#include "catalogue/spell_list.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

inline constexpr const char* kSortFieldMenuText =
    "   FIELD :            ~Level           ~Name           ~Back";
inline constexpr const char* kSortSenseMenuText =
    "   SENSE :            ~Ascending      ~Descending     ~Back";

// The field menu, then the sense menu; "~Back" on either leaves the order
// and the view as they were. Level orders by level, then name; name by name,
// then level; spells equal in both keep their order.
void sortControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed);

}  // namespace grimwell
