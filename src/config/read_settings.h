// ReadSettings: the settings of SPELL.INI in the current directory, read
// once at start-up. Every setting keeps its default when the file is missing,
// unreadable or too large for memory; nothing is shown.
#pragma once

#include "config/settings.h"

namespace grimwell {

// Reads SPELL.INI and returns its settings, the defaults where it gives none.
Settings ReadSettings();

}  // namespace grimwell
