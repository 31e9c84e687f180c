// The Sort command (from the Tools menu): reorders the catalogue in memory by
// level or by name, ascending or descending, and shows it again from the
// top. Tags move with their spells.
#pragma once

#include "catalogue/spell_list.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

enum class SortField { kLevel, kName, kBack };
enum class SortSense { kAscending, kDescending, kBack };

inline constexpr Menu<SortField, 3> kSortFieldMenu{
    .title = {3, "FIELD :"},
    .items = {{
        {{22, "Level"}, 'L', SortField::kLevel},
        {{38, "Name"}, 'N', SortField::kName},
        {{53, "Back"}, 'B', SortField::kBack},
    }},
};
inline constexpr Menu<SortSense, 3> kSortSenseMenu{
    .title = {3, "SENSE :"},
    .items = {{
        {{22, "Ascending"}, 'A', SortSense::kAscending},
        {{37, "Descending"}, 'D', SortSense::kDescending},
        {{52, "Back"}, 'B', SortSense::kBack},
    }},
};

// Runs the Sort command: the field menu, then the sense menu; "Back" on
// either leaves the order and the view as they were. Level orders by level,
// then name; name by name, then level; spells equal in both keep their
// order. Nothing here fails.
void SortControl(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar);

}  // namespace grimwell
