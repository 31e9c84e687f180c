// Settings: read once from SPELL.INI at start-up and only read afterwards.
#pragma once

#include <cstdint>

#include "base/short_string.h"

namespace grimwell {

struct Settings {
  BasicShortString<80> index_dir;     // INDEX: prefixed to index names without a directory
  BasicShortString<80> spells_dir;    // SPELLS: prefixed to the spell text file names
  BasicShortString<80> printer_name;  // PRINTER: EPSON, STANDARD or empty
  std::int16_t magic_rate = 100;      // MAGICRATE: 100..1000, spellbook generosity
  bool gothic_font = true;            // GOTHIC: NO switches the screen font off
  ShortString lpt1;                   // LPT1: the printer destination (path, lp or lp:QUEUE)
  bool lpt1_given = false;            // whether SPELL.INI named LPT1 at all
  bool mouse = true;                  // MOUSE: NO leaves the mouse off
};

}  // namespace grimwell
