// Settings: read once from SPELL.INI at start-up and only read afterwards.
#pragma once

#include <cstdint>

#include "base/short_string.h"

namespace grimwell {

struct Settings {
  BasicShortString<80> IndexDir;     // INDEX: prefixed to index names without a directory
  BasicShortString<80> SpellsDir;    // SPELLS: prefixed to the spell text file names
  BasicShortString<80> PrinterName;  // PRINTER: EPSON, STANDARD or empty
  std::int16_t MagicRate = 100;      // MAGICRATE: 100..1000, spellbook generosity
  bool GothicFont = true;            // GOTHIC: NO switches the screen font off
  ShortString Lpt1;                  // LPT1: the printer destination (path, lp or lp:QUEUE)
  bool Lpt1Given = false;            // whether SPELL.INI named LPT1 at all
  bool Mouse = true;                 // MOUSE: NO leaves the mouse off
};

// The settings of the run.
Settings& TheSettings();

}  // namespace grimwell
