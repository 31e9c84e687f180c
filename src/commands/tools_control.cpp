#include "commands/tools_control.h"

#include "commands/grep_control.h"
#include "commands/sort_control.h"
#include "commands/spellbook_control.h"
#include "ui/event_loop.h"

namespace grimwell {

void toolsControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar,
                  const Settings& settings, bool& failed) {
  failed = false;
  switch (RunMenu(mainWindow, menuBar, kToolsMenu, failed).value_or(ToolsCommand::kBack)) {
    case ToolsCommand::kGrep:
      grepControl(mainWindow, catalogue, failed);
      break;
    case ToolsCommand::kWriteBook:
      writeBookControl(catalogue, settings.MagicRate, failed);
      break;
    case ToolsCommand::kSort:
      sortControl(mainWindow, catalogue, menuBar, failed);
      break;
    case ToolsCommand::kBack:
      break;
  }
  mainWindow.Draw();
}

}  // namespace grimwell
