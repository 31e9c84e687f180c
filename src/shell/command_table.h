// The commands of the main menu.
#pragma once

#include "commands/session.h"
#include "ui/menu_bar.h"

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

// Every command of the main menu but Bye, on the run's session. True when
// the command is done, whatever the user chose; false for a failure that
// ends the run abnormally.
using CommandFunction = bool (*)(Session& session);

// Returns the function that runs a main menu command (File, Mark, Search,
// Read, Write, Purge, Tools); nullptr for Bye, which takes other arguments.
CommandFunction MainMenuCommand(MainCommand command);

}  // namespace grimwell
