// Reading JSON spell lists: the document's shape is told from the document
// itself, and every spell becomes the name, level, schools and lines of its
// text-file entry. Three shapes are read:
//  - an array of spell objects with "desc" as an array of paragraphs and
//    "school" as an object (the open 5e database's SRD list, and what
//    grimwell-export writes);
//  - an array of {"model", "pk", "fields": {...}} (Open5e's data fixtures);
//  - an object {"count", "results": [...]} (a page of Open5e's API), or a
//    plain array of its items, with "desc" as one Markdown text.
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
  int position = 0;  // 1 for the document's first spell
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
  std::vector<std::string> warnings;  // one for each spell left out
  int skipped = 0;
};

// Reads a whole JSON document. A document that does not parse gives the
// parser's message, with line and column, as the error.
SpellDocument ReadSpellDocument(std::string_view json_text, Cp437Encoder& encoder);

// The school bit of a school name of the program's table, in any letter
// case; -1 when there is none.
int SchoolBit(std::string_view name);

}  // namespace grimwell::catalogue_json
