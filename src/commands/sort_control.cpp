#include "commands/sort_control.h"

#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {

void sortControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed) {
  failed = false;
  if (catalogue.GetCount() == 0) {
    MessageBox("No data stored!");
    return;
  }
  menuBar.SetMenuText(kSortFieldMenuText);
  RunMenu(mainWindow, menuBar, failed);
  const std::int16_t field = menuBar.GetChosen();
  if (failed || (field != 1 && field != 2)) return;
  const std::uint16_t key = field == 1 ? kSortByLevel : kSortByName;

  menuBar.SetMenuText(kSortSenseMenuText);
  RunMenu(mainWindow, menuBar, failed);
  const std::int16_t sense = menuBar.GetChosen();
  if (failed || (sense != 1 && sense != 2)) return;

  catalogue.Sort(key, sense == 1);
  mainWindow.SetList(&catalogue);
  mainWindow.Draw();
}

}  // namespace grimwell
