#include "commands/tools_control.h"

#include "commands/grep_control.h"
#include "commands/sort_control.h"
#include "commands/spellbook_control.h"
#include "ui/event_loop.h"

namespace grimwell {

void toolsControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed) {
  failed = false;
  menuBar.SetMenuText(kToolsMenuText);
  RunMenu(mainWindow, menuBar, failed);
  if (!failed) {
    switch (menuBar.GetChosen()) {
      case 1:
        grepControl(mainWindow, catalogue, failed);
        break;
      case 2:
        writeBookControl(catalogue, failed);
        break;
      case 3:
        sortControl(mainWindow, catalogue, menuBar, failed);
        break;
      default:
        break;
    }
  }
  mainWindow.Draw();
}

}  // namespace grimwell
