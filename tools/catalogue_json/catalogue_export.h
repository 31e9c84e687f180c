// A catalogue as JSON: every record of an index with its description, read
// from the spell text files by the spell formatter, as an array of spell
// objects with paragraphs (the shape grimwell-import reads first). Beside the
// usual fields each spell has "schools" (every school of its record),
// "reversible", and "attributes", its attribute lines as they stand, with
// which grimwell-import rebuilds the very same lines.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace grimwell::catalogue_json {

struct ExportOutcome {
  std::string error;  // set when the index cannot be read
  nlohmann::ordered_json spells = nlohmann::ordered_json::array();
  std::vector<std::string> warnings;  // one for each spell left out
  int skipped = 0;
};

// Returns the directory of an index's spell texts: SPELLS of the SPELL.INI
// beside the index, taken from the index's directory, or that directory.
std::string SpellsDirOf(const std::string& index);

// Reads the index and the spell texts of spells_dir.
ExportOutcome ExportCatalogue(const std::string& index_path, const std::string& spells_dir);

// Returns the spell object of one formatted description (the formatter's
// lines), with the reverse line's text for a reversible spell.
nlohmann::ordered_json SpellObject(const std::vector<std::string>& lines, int level,
                                   unsigned schools, bool reversible, const std::string& reverse);

}  // namespace grimwell::catalogue_json
