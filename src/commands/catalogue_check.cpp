/*
 * Stops a command early, with a message, when the catalogue is empty.
 */
#include "commands/catalogue_check.h"

#include "ui/boxes.h"

namespace grimwell {

bool CatalogueHasSpells(const SpellList& catalogue) {
  if (catalogue.GetCount() != 0) return true;
  MessageBox("No data stored!");
  return false;
}

}  // namespace grimwell
