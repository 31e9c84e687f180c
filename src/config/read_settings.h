// ReadSettings: fills TheSettings() from SPELL.INI in the current directory
// once at start-up. Every setting keeps its default when the file is missing,
// unreadable or too large for memory; nothing is shown.
#pragma once

namespace grimwell {

void ReadSettings();

}  // namespace grimwell
