// The Tools menu: the keyword grep, the spellbook generator and Sort.
#pragma once

#include "catalogue/spell_list.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

inline constexpr const char* kToolsMenuText =
    "                    ~Grep     ~Write book     ~Sort     ~Back";

// Puts the Tools submenu on the bar, runs the chosen tool once ("~Back" runs
// none) and draws the main window again.
void toolsControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed);

}  // namespace grimwell
