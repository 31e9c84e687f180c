// The fields of one spell object of a JSON spell list, as every shape spells
// them: the open 5e database's ("range", "components", "school": {"index",
// "name"}), Open5e's first fixtures and API ("dnd_class",
// "requires_verbal_components", "can_be_cast_as_ritual"), Open5e's present
// ones ("range_text", "verbal", "material_specified", "casting_time": "action",
// "classes": ["srd_cleric"], "school": "evocation") and grimwell-export's.
// Each reader marks the fields whose values it took, and those that say
// again what one of them says, so that what did not come across can be named.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/spell_record.h"

namespace grimwell::catalogue_json {

class SpellFields {
 public:
  explicit SpellFields(const nlohmann::json& spell) : spell_(spell) {}

  // Takes a field: returns its value, null or missing as nullptr; the field
  // counts as taken.
  const nlohmann::json* Take(const char* key);
  // Takes a field and returns its text; none when it is no text.
  std::optional<std::string> Text(const char* key);
  // Takes a field and returns it as a boolean: a boolean, or a "yes"/"no"
  // or "true"/"false" text in any letter case; none for anything else.
  std::optional<bool> Flag(const char* key);
  // Takes a field and returns a text or the texts of an array as paragraphs.
  std::vector<std::string> Paragraphs(const char* key);
  // Marks a field as taken without reading it.
  void Mark(const std::string& key) { taken_.insert(key); }

  // Returns the fields with a value (not null, "", false, [] or {}) that no
  // reader took, leaving out the ones that only name the spell or its place
  // ("index", "key", "slug", "url", "pk", "model", "id", "_id").
  std::vector<std::string> Untaken() const;

 private:
  const nlohmann::json& spell_;
  std::set<std::string> taken_;
};

// Why a spell is left out, or nothing.
using Refusal = std::optional<std::string>;

// Reads the level from "spell_level", "level_int" or "level" (the first
// there): a whole number from 0 to 10; returns the refusal otherwise.
Refusal ReadLevel(SpellFields& spell, int& level);

// Reads the schools from "schools" (the names or objects of each) or
// "school": a name, a key, or an object with a language-free key ("index",
// "key") and a "name". The key decides where it names one of the sixteen
// schools, else the name, in any letter case and with or without accents.
// Returns the refusal for a school it cannot name.
Refusal ReadSchools(SpellFields& spell, SchoolSet& schools);

// Returns the school bit of a school name or key of the program's table, in
// any letter case, accents and all ("Évocation", "wild-magic"); -1 when there
// is none.
int SchoolBit(std::string_view name);

// Returns the casting time in words: "casting_time" as a text, or as one of
// Open5e's keys ("action" gives "1 action", "bonus-action" "1 bonus action",
// "10minutes" "10 minutes"), with a "reaction_condition" after a comma. A key
// that is none of those is given as it stands, and unknown_key is set.
std::string CastingTime(SpellFields& spell, bool& unknown_key);

// Returns the range: "range_text", or "range" as a text or as a number with
// "range_unit" (feet when there is none).
std::string Range(SpellFields& spell);

// Returns the components as "V, S, M (material)": from "components" (a text
// or an array), or from the booleans of either Open5e shape; the material
// from "material" or "material_specified".
std::string Components(SpellFields& spell);

// One class a spell is for, as the list names it and as it keys it.
struct SpellClass {
  std::string name;  // "Cleric"
  std::string key;   // "srd-2024_cleric", "cleric", or empty
};

// Returns the classes from "classes" (objects with "name" and "index" or
// "key", or texts: names, or keys such as "srd-2024_cleric", named "Cleric"
// from the part after the document's prefix) or "dnd_class" ("Bard,
// Wizard").
std::vector<SpellClass> Classes(SpellFields& spell);

// Reports whether a class asked for (a name or a key, in any letter case,
// accents and all) is the class: its name, its key, or its key without the
// document's prefix.
bool IsClass(const SpellClass& spell_class, std::string_view asked);

}  // namespace grimwell::catalogue_json
