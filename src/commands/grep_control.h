// The keyword grep (Tools, "~Grep"): asks for keywords separated by commas,
// formats the full description of every spell of the catalogue in turn and
// tags each spell whose description holds at least one keyword. It only adds
// tags; the user can break the run with Esc.
#pragma once

#include <cstdint>

#include "base/short_string.h"
#include "catalogue/spell_list.h"
#include "catalogue/spell_text.h"
#include "lists/string_list.h"
#include "ui/tag_list.h"

namespace grimwell {

// Runs the keyword grep: the prompt, the keywords and the run; the main
// window is drawn again at the end whatever happened. Returns false when
// the prompt cannot be shown, memory is short, a keyword cannot be kept or
// a description cannot be read.
[[nodiscard]] bool GrepControl(TagList& main_window, SpellList& catalogue, const SpellTexts& texts);

// Returns the first position p >= start (counted from 1) whose character
// lies between "1" and "y" (codes 49 to 121); the length of text + 1 when
// there is none.
std::int16_t KeywordStart(const ShortString& text, std::int16_t start);

// Splits the typed text into keywords, appended to keywords in the order
// typed, duplicates kept. A keyword starts at KeywordStart and runs to the
// next comma; its letters a to z are upper-cased and its trailing spaces
// dropped, inner spaces and other characters stay. False when the list
// refuses a keyword.
[[nodiscard]] bool ParseKeywords(const ShortString& text, StringList& keywords);

// How a run of GrepSpells ended.
enum class GrepEnd {
  kDone,        // every spell was looked at
  kCancelled,   // Esc: "Search canceled." was shown
  kUnreadable,  // a spell's text file could not be opened or read: "Error
                // reading spell file." was shown
  kFailed,      // memory was short, or the list refused a line of a
                // description: nothing was shown
};

// Tags every spell of the catalogue whose formatted description (from
// texts) holds one of the keywords, in catalogue order. After each spell
// the keys waiting are read, and the last of them being Esc ends the run; a
// spell whose text file cannot be opened or read ends it at that spell.
// Tags set before a stop stay.
[[nodiscard]] GrepEnd GrepSpells(SpellList& catalogue, StringList& keywords,
                                 const SpellTexts& texts);

// Reports whether one of the keywords occurs, as it stands, in one of the
// lines with their letters a to z upper-cased. Both lists' cursors move.
bool TextHasKeyword(StringList& lines, StringList& keywords);

}  // namespace grimwell
