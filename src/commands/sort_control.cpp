#include "commands/sort_control.h"

#include "commands/catalogue_check.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {

void sortControl(TagList& mainWindow, SpellList& catalogue, MenuBar& menuBar, bool& failed) {
  failed = false;
  if (!CatalogueHasSpells(catalogue)) return;
  const SortField field =
      RunMenu(mainWindow, menuBar, kSortFieldMenu, failed).value_or(SortField::kBack);
  if (field == SortField::kBack) return;
  const std::uint16_t key = field == SortField::kLevel ? kSortByLevel : kSortByName;

  const SortSense sense =
      RunMenu(mainWindow, menuBar, kSortSenseMenu, failed).value_or(SortSense::kBack);
  if (sense == SortSense::kBack) return;

  catalogue.Sort(key, sense == SortSense::kAscending);
  mainWindow.SetList(&catalogue);
  mainWindow.Draw();
}

}  // namespace grimwell
