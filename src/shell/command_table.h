// The commands of the main menu and the run-long state they keep.
#pragma once

#include "catalogue/spell_list.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

// Every command of the main menu but Bye: main window, catalogue, menu bar,
// failed flag.
using CommandProc = void (*)(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar,
                             bool& failed);

// The command of main menu item 1..7 (File, Mark, Search, Read, Write, Purge,
// Tools); nullptr for any other item.
CommandProc MainMenuCommand(int item);

// Empties the state that commands keep for the length of a run (the search
// text), so every run starts fresh.
void ResetRunState();

}  // namespace grimwell
