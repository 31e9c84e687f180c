/*
 * Gathers both menu answers before it touches the catalogue, so leaving at either menu changes
 * nothing.
 */
#include "commands/sort_control.h"

#include "commands/catalogue_check.h"
#include "ui/boxes.h"
#include "ui/event_loop.h"

namespace grimwell {

void SortControl(TagList& main_window, SpellList& catalogue, MenuBar& menu_bar) {
  if (!CatalogueHasSpells(catalogue)) return;
  const SortField field = RunMenu(main_window, menu_bar, kSortFieldMenu);
  if (field == SortField::kBack) return;
  // kBack has returned above, so what is not kLevel is kName.
  const std::uint16_t key = field == SortField::kLevel ? kSortByLevel : kSortByName;

  const SortSense sense = RunMenu(main_window, menu_bar, kSortSenseMenu);
  if (sense == SortSense::kBack) return;

  catalogue.Sort(key, sense == SortSense::kAscending);
  // Set after the sort, to show the new order from its top.
  main_window.SetList(&catalogue);
  main_window.Draw();
}

}  // namespace grimwell
