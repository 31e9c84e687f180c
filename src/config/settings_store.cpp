#include "config/settings.h"

#include "catalogue/spell_text.h"

namespace grimwell {

namespace {

// The settings of the run; the catalogue is told where the spell texts are
// as soon as they exist.
struct SettingsStore {
  SettingsStore() { UseSpellsDir(&settings.spells_dir); }
  Settings settings;
};

}  // namespace

Settings& TheSettings() {
  static SettingsStore store;
  return store.settings;
}

}  // namespace grimwell
