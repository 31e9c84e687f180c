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
      return &FileControl;
    case MainCommand::kMark:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&,
                bool& failed) { MarkControl(main_window, catalogue, menu_bar, failed); };
    case MainCommand::kSearch:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&,
                bool& failed) { SearchControl(main_window, catalogue, menu_bar, failed); };
    case MainCommand::kRead:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&,
                bool& failed) { ReadControl(main_window, catalogue, menu_bar, failed); };
    case MainCommand::kWrite:
      return &WriteControl;
    case MainCommand::kPurge:
      return [](TagList& main_window, SpellList& catalogue, MenuBar& menu_bar, const Settings&,
                bool& failed) { PurgeControl(main_window, catalogue, menu_bar, failed); };
    case MainCommand::kTools:
      return &ToolsControl;
    case MainCommand::kBye:
      break;
  }
  return nullptr;
}

void ResetRunState() {
  ResetSearchPattern();
}

}  // namespace grimwell
