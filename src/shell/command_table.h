// The commands of the main menu and the run-long state they keep.
#pragma once

#include "catalogue/spell_list.h"
#include "config/settings.h"
#include "ui/menu_bar.h"
#include "ui/tag_list.h"

namespace grimwell {

// The commands of the main menu.
enum class MainCommand { kFile, kMark, kSearch, kRead, kWrite, kPurge, kTools, kBye };

// The main menu: "   ~File      ~Mark      ~Search ..." on the bar.
inline constexpr Menu<MainCommand, 8> kMainMenu{
    .title = {},
    .items = {{
        {{3, "File"}, 'F', MainCommand::kFile},
        {{13, "Mark"}, 'M', MainCommand::kMark},
        {{23, "Search"}, 'S', MainCommand::kSearch},
        {{33, "Read"}, 'R', MainCommand::kRead},
        {{42, "Write"}, 'W', MainCommand::kWrite},
        {{52, "Purge"}, 'P', MainCommand::kPurge},
        {{62, "Tools"}, 'T', MainCommand::kTools},
        {{72, "Bye"}, 'B', MainCommand::kBye},
    }},
};

// Every command of the main menu but Bye: main window, catalogue, menu bar
// and the run's settings (read once at start by the program). True when the
// command is done, whatever the user chose; false for a failure that ends
// the run abnormally.
using CommandProc = bool (*)(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar,
                             const Settings& settings);

// The procedure of a main menu command (File, Mark, Search, Read, Write,
// Purge, Tools); nullptr for Bye, which takes other arguments.
CommandProc MainMenuCommand(MainCommand command);

// Empties the state that commands keep for the length of a run (the search
// text), so every run starts fresh.
void ResetRunState();

}  // namespace grimwell
