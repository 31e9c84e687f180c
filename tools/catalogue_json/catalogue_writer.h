// Writing imported spells into a catalogue directory: each spell's entry at
// the end of the text file of its level (LEV_0.TXT .. LEV_10.TXT), its record
// in SPELLS.IDX, and a SPELL.INI when the directory has none. Every file is
// written whole under a temporary name in the directory and renamed into
// place only when all of them are complete; on a failure the temporary files
// are removed, and so is a directory the writer made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue_json/spell_document.h"

namespace grimwell::catalogue_json {

inline constexpr const char* kIndexName = "SPELLS.IDX";
inline constexpr const char* kSettingsName = "SPELL.INI";

struct WriteOutcome {
  bool ok = false;
  std::string error;               // when not ok
  std::vector<std::string> files;  // the names written, when ok
};

// Writes the spells into a catalogue directory (made when it is missing).
// A directory that holds an index or spell texts already is a catalogue:
// without append it is refused; with append the new entries and records go
// after the existing ones, whose bytes stay as they are.
WriteOutcome WriteCatalogue(const std::string& dir, const std::vector<ImportedSpell>& spells,
                            bool append);

// What an import of a JSON text into a catalogue directory came to.
struct ImportOutcome {
  bool ok = false;
  std::string error;  // when not ok
  SpellDocument document;
  WriteOutcome written;
};
// Imports a JSON text into a catalogue directory: reads the document, then
// writes its spells (with options.classes, only the spells of those
// classes). Nothing is written when the document cannot be read or holds no
// spell to import.
ImportOutcome ImportSpellList(std::string_view json_text, const std::string& dir, bool append,
                              Cp437Encoder& encoder, const ReadOptions& options = {});

// Returns the lines of a spell's entry, without line ends: header, reverse
// line, attribute lines, the empty line, body lines and the two empty lines.
std::vector<std::string> EntryLines(const ImportedSpell& spell);

}  // namespace grimwell::catalogue_json
