// Reading JSON spell lists: the document's shape is told from the document
// itself, and every spell becomes the name, level, schools and lines of its
// text-file entry. The shapes read:
//  - an array of spell objects with "desc" as an array of paragraphs and
//    "school" as an object (the open 5e database's SRD list, in any of its
//    languages, and what grimwell-export writes);
//  - an array of {"model", "pk", "fields": {...}} (Open5e's data fixtures,
//    "api.spell" and "api_v2.spell");
//  - an object {"count", "results": [...]} (a page of Open5e's API, of
//    either version), or a plain array of its items, with "desc" as one
//    Markdown text;
//  - one spell object of any of these shapes, as a list of one.
// A spell that carries "attributes" (as grimwell-export writes them) is
// taken line for line: its attribute lines and body lines as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/spell_record.h"
#include "catalogue_json/cp437_text.h"

namespace grimwell::catalogue_json {

struct ImportedSpell {
  int position = 0;  // 1 for the document's first spell, in the list as given
  std::string name;  // code page 437, at most 60 characters
  int level = 0;     // 0..10
  SchoolSet schools = 0;
  bool reversible = false;
  std::string reverse;                  // the text after "Reverse:"
  std::vector<std::string> attributes;  // "Name: value" lines
  std::vector<std::string> body;        // body lines, without the entry's end
};

struct SpellDocument {
  std::string error;  // set when the document cannot be read at all
  std::string shape;  // what the document was taken for, for messages
  std::vector<ImportedSpell> spells;
  // One for each spell skipped, and for what a spell's entry gives as the
  // list wrote it (an unknown casting-time key).
  std::vector<std::string> warnings;
  int skipped = 0;   // spells that cannot be read
  int left_out = 0;  // spells of none of the classes asked for
  // The fields of the imported spells that have no place in their entries,
  // each named once, in alphabetical order.
  std::vector<std::string> ignored;
};

struct ReadOptions {
  // When not empty, only the spells of one of these classes (names or keys,
  // in any letter case) are kept; the others are counted as left out.
  std::vector<std::string> classes;
};

// Reads a whole JSON document. A document that does not parse gives the
// parser's message, with line and column, as the error.
SpellDocument ReadSpellDocument(std::string_view json_text, Cp437Encoder& encoder,
                                const ReadOptions& options = {});

}  // namespace grimwell::catalogue_json
