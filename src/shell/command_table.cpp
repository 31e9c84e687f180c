#include "shell/command_table.h"

#include "commands/file_control.h"
#include "commands/mark_control.h"
#include "commands/purge_control.h"
#include "commands/read_control.h"
#include "commands/search_control.h"
#include "commands/tools_control.h"
#include "commands/write_control.h"

namespace grimwell {

CommandProc MainMenuCommand(MainCommand command) {
  // The commands that need none of the settings leave them aside.
  switch (command) {
    case MainCommand::kFile:
      return &fileControl;
    case MainCommand::kMark:
      return [](TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, const Settings&,
                bool& failed) { markControl(mainWindow, catalogue, menuBar, failed); };
    case MainCommand::kSearch:
      return [](TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, const Settings&,
                bool& failed) { searchControl(mainWindow, catalogue, menuBar, failed); };
    case MainCommand::kRead:
      return [](TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, const Settings&,
                bool& failed) { readControl(mainWindow, catalogue, menuBar, failed); };
    case MainCommand::kWrite:
      return &writeControl;
    case MainCommand::kPurge:
      return [](TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, const Settings&,
                bool& failed) { purgeControl(mainWindow, catalogue, menuBar, failed); };
    case MainCommand::kTools:
      return &toolsControl;
    case MainCommand::kBye:
      break;
  }
  return nullptr;
}

void ResetRunState() {
  ResetSearchPattern();
}

}  // namespace grimwell
