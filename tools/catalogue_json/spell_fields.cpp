/*
 * Reads the single fields of a JSON spell object and brings the different spellings of the lists
 * to one form. Every access goes through a lookup that records the key as taken, whether or not
 * its value can be used; what is left at the end is reported as having no place in the entry. For
 * that reason the readers ask for all the spellings of a field before they choose one, and the
 * list of untaken fields is to be asked for after them. Readers of level and schools return a
 * refusal text on failure and none on success; the others fall back to an empty result.
 */
#include "catalogue_json/spell_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "catalogue_json/ascii_text.h"
#include "catalogue_json/cp437_text.h"

namespace grimwell::catalogue_json {
namespace {

using nlohmann::json;

// Returns a name given as a text or as an object with a "name" text; none
// for anything else.
std::optional<std::string> NameOf(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object()) {
    const auto it = value.find("name");
    if (it != value.end() && it->is_string()) return it->get<std::string>();
  }
  return std::nullopt;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string s;
  for (const std::string& item : items) {
    // Empty items are passed over, so no separator stands doubled or at an end.
    if (item.empty()) continue;
    if (!s.empty()) s += separator;
    s += item;
  }
  return s;
}

// Tells which untaken fields are not worth reporting: null, false, blank texts and empty arrays or
// objects. The number 0 counts as a value.
bool IsEmptyValue(const json& value) {
  return value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
         (value.is_string() && Trim(value.get_ref<const std::string&>()).empty()) ||
         ((value.is_array() || value.is_object()) && value.empty());
}

// Reports whether a text looks like a key of Open5e's: lower-case letters,
// digits, "-" and "_", no blank, and a letter among them.
bool LooksLikeKey(std::string_view s) {
  bool letter = false;
  for (const char c : s) {
    letter = letter || (c >= 'a' && c <= 'z');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  // The letter is needed so that "10" or "-" is not taken for a key. "1 action" fails earlier, at
  // its blank.
  return letter;
}

// Returns the name a key spells: "Blood Hunter" for "blood-hunter" ("-",
// "_" and blanks become blanks, each word's first letter upper case).
std::string TitleCaseKey(std::string_view key) {
  std::string name;
  bool start = true;
  for (const char c : key) {
    if (c == '-' || c == '_' || c == ' ') {
      name += ' ';
      start = true;
      continue;
    }
    // Only ASCII small letters are raised; a word that begins with anything else keeps its first
    // character.
    name += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    start = false;
  }
  return name;
}

// Returns the part of a key after its document's prefix: "cleric" of
// "srd-2024_cleric".
std::string_view KeyWithoutDocument(std::string_view key) {
  const std::size_t underscore = key.rfind('_');
  return underscore == std::string_view::npos ? key : key.substr(underscore + 1);
}

// Returns a number as a text: 60 for 60.0, 1.5 for 1.5.
std::string NumberText(const json& number) {
  if (number.is_number_integer() || number.is_number_unsigned()) return number.dump();
  const double v = number.get<double>();
  // The limit keeps the value well inside 64 bits and in the range where a double holds whole
  // numbers exactly.
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15)
    return std::to_string(static_cast<std::int64_t>(v));
  return number.dump();
}

}  // namespace

const json* SpellFields::Take(const char* key) {
  // Recorded before the lookup, so a key counts as taken even when it is missing, null or of a
  // type the caller cannot use.
  taken_.insert(key);
  const auto it = spell_.find(key);
  return it == spell_.end() || it->is_null() ? nullptr : &*it;
}

std::optional<std::string> SpellFields::Text(const char* key) {
  const json* f = Take(key);
  if (f == nullptr || !f->is_string()) return std::nullopt;
  return f->get<std::string>();
}

// Also understands "yes", "no", "true" and "false" as texts, in any letter case. Any other text
// gives none and not false, so asking for a flag where a list has a description does no harm.
std::optional<bool> SpellFields::Flag(const char* key) {
  const json* f = Take(key);
  if (f == nullptr) return std::nullopt;
  if (f->is_boolean()) return f->get<bool>();
  if (f->is_string()) {
    const std::string v = Upper(Trim(f->get_ref<const std::string&>()));
    if (v == "YES" || v == "TRUE") return true;
    if (v == "NO" || v == "FALSE") return false;
  }
  return std::nullopt;
}

std::vector<std::string> SpellFields::Paragraphs(const char* key) {
  std::vector<std::string> paragraphs;
  const json* f = Take(key);
  if (f == nullptr) return paragraphs;
  // A text is one paragraph, line feeds included; splitting it is left to the layout. In an array,
  // items that are not texts are dropped.
  if (f->is_string()) paragraphs.push_back(f->get<std::string>());
  if (f->is_array()) {
    for (const json& p : *f)
      if (p.is_string()) paragraphs.push_back(p.get<std::string>());
  }
  return paragraphs;
}

std::vector<std::string> SpellFields::Untaken() const {
  // Fields that identify the record and say nothing of the spell; they are never reported as
  // ignored.
  static const std::set<std::string> kIdentifiers = {"index", "key",   "slug", "url",
                                                     "pk",    "model", "id",   "_id"};
  std::vector<std::string> names;
  for (auto it = spell_.begin(); it != spell_.end(); ++it) {
    if (taken_.contains(it.key()) || kIdentifiers.contains(it.key())) continue;
    if (!IsEmptyValue(it.value())) names.push_back(it.key());
  }
  return names;
}

Refusal ReadLevel(SpellFields& spell, int& level) {
  const json* f = nullptr;
  // The first key with a value wins, and the numeric spellings come first: with "level_int" 3
  // beside "level" "3rd-level", the level is 3 and the text does no harm.
  for (const char* key : {"spell_level", "level_int", "level"}) {
    const json* v = spell.Take(key);  // each says the same: all are taken
    if (f == nullptr) f = v;
  }
  if (f == nullptr) return "has no level";
  double value = -1;
  // Asked before is_number_integer(), which the library also answers with true for unsigned
  // numbers. Values far out of range are brought to 1000 or -1000, which the range test below
  // still refuses.
  if (f->is_number_unsigned()) {
    const auto v = f->get<std::uint64_t>();
    value = v > 1000 ? 1000.0 : static_cast<double>(v);
  } else if (f->is_number_integer()) {
    const auto v = f->get<std::int64_t>();
    value = v < -1000 ? -1000.0 : v > 1000 ? 1000.0 : static_cast<double>(v);
  } else if (f->is_number_float()) {
    value = f->get<double>();
  } else {
    return "level " + f->dump() + " is not a number from 0 to 10";
  }
  // Written as a negated range, so that a value that compares false with everything is refused
  // too. 3.0 passes as 3, while 3.5 is refused because it is not whole.
  if (!(value >= 0 && value <= 10) || std::floor(value) != value)
    return "level " + f->dump() + " is outside 0 to 10";
  level = static_cast<int>(value);
  return std::nullopt;
}

int SchoolBit(std::string_view name) {
  const std::string folded = FoldedName(name);
  for (int k = 0; k < kSchoolCount; ++k)
    if (folded == kSchoolName[static_cast<std::size_t>(k)]) return k;
  return -1;
}

namespace {

// Adds one school of a list to schools: a name or key, or an object with a
// key and a name; returns the refusal when it names no school.
Refusal IncludeSchool(const json& school, SchoolSet& schools) {
  // The key is tried before the name because the name may be in the language of the list: with
  // "index" "evocation" the school is found whatever "name" says. The name serves when the key is
  // missing or unknown.
  std::optional<std::string> key;
  if (school.is_object()) {
    for (const char* k : {"index", "key"}) {
      const auto it = school.find(k);
      if (it != school.end() && it->is_string()) {
        key = it->get<std::string>();
        break;
      }
    }
  }
  const std::optional<std::string> name = NameOf(school);
  if (!key && !name) return "has no school name";
  int bit = key ? SchoolBit(*key) : -1;
  if (bit < 0 && name) bit = SchoolBit(*name);
  if (bit < 0) return "unknown school " + json(name ? *name : *key).dump();
  // The index must be known to be 0 or more by now; -1 would become 255 in the cast.
  SchoolSetInclude(schools, static_cast<std::uint8_t>(bit));
  return std::nullopt;
}

}  // namespace

// An array in "schools" decides alone, and an empty one gives an empty set without a refusal.
// After a refusal the set may hold the schools read so far, so the caller has to drop the spell.
Refusal ReadSchools(SpellFields& spell, SchoolSet& schools) {
  schools = 0;
  const json* list = spell.Take("schools");
  const json* school = spell.Take("school");  // grimwell-export writes both
  if (list != nullptr && list->is_array()) {
    for (const json& item : *list) {
      if (!item.is_string() && !item.is_object())
        return "a school that is not a name in \"schools\"";
      if (auto refusal = IncludeSchool(item, schools)) return refusal;
    }
    return std::nullopt;
  }
  if (school == nullptr) return "has no school";
  return IncludeSchool(*school, schools);
}

std::string CastingTime(SpellFields& spell, bool& unknown_key) {
  unknown_key = false;
  std::string time(Trim(spell.Text("casting_time").value_or("")));
  // A time with a blank or a capital letter, such as "1 action", is no key and stays as written.
  if (LooksLikeKey(time)) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"action", "1 action"},     {"bonus-action", "1 bonus action"},
        {"reaction", "1 reaction"}, {"turn", "1 turn"},
        {"round", "1 round"},
    };
    // "1minute", "10minutes", "8hours", "1week": a count and a unit.
    static constexpr std::string_view kUnits[] = {"minute", "hour", "day", "week", "round"};
    std::string words;
    for (const auto& [key, text] : kNamed)
      if (time == key) words = text;
    std::size_t digits = 0;
    while (digits < time.size() && time[digits] >= '0' && time[digits] <= '9') ++digits;
    // "10minutes" splits into the count "10" and the unit "minutes"; without its "s" the unit
    // matches "minute", and the result is "10 minutes".
    if (words.empty() && digits > 0) {
      const std::string count = time.substr(0, digits);
      std::string_view unit = std::string_view(time).substr(digits);
      const bool plural = unit.ends_with('s');
      if (plural) unit.remove_suffix(1);
      for (const std::string_view u : kUnits) {
        // The plural has to agree with the count: "8hours" and "1hour" are known, "1hours" and
        // "8hour" are not.
        if (unit == u && plural == (count != "1"))
          words = count + " " + std::string(u) + (plural ? "s" : "");
      }
    }
    if (words.empty()) {
      // The text stays as it is, and the flag lets the caller warn about it.
      unknown_key = true;
    } else {
      time = words;
    }
  }
  const std::string condition(Trim(spell.Text("reaction_condition").value_or("")));
  // Joined last, so it follows a translated key as well as a time in plain words. Without a time,
  // the condition is dropped.
  if (!time.empty() && !condition.empty()) time += ", " + condition;
  return time;
}

// All three fields are asked for before the first return, so that none is reported as ignored when
// another one wins. A "range_text" that is not blank has precedence.
std::string Range(SpellFields& spell) {
  const std::optional<std::string> text = spell.Text("range_text");
  const json* range = spell.Take("range");
  const std::string unit(Trim(spell.Text("range_unit").value_or("")));
  if (text && !Trim(*text).empty()) return std::string(Trim(*text));
  if (range == nullptr) return {};
  if (range->is_string()) return std::string(Trim(range->get_ref<const std::string&>()));
  if (!range->is_number()) return {};
  const std::string count = NumberText(*range);
  // A bare number is in feet: 60 gives "60 feet". NumberText has made 1.0 into "1", so the
  // singular forms below hold for it too.
  if (unit.empty()) return count + " feet";
  if (count == "1" && unit == "feet") return "1 foot";
  if (count == "1" && unit == "miles") return "1 mile";
  return count + " " + unit;
}

std::string Components(SpellFields& spell) {
  std::string components;
  const json* f = spell.Take("components");
  if (f != nullptr && f->is_string()) {
    components = std::string(Trim(f->get_ref<const std::string&>()));
  } else if (f != nullptr && f->is_array()) {
    std::vector<std::string> items;
    for (const json& c : *f)
      if (c.is_string()) items.push_back(c.get<std::string>());
    components = Join(items, ", ");
  }
  // Open5e's first booleans, then its present ones ("material" is a
  // boolean there and the text of the material in the other shapes).
  static constexpr std::pair<const char*, const char*> kFlags[] = {
      {"requires_verbal_components", "V"},
      {"requires_somatic_components", "S"},
      {"requires_material_components", "M"},
      {"verbal", "V"},
      {"somatic", "S"},
      {"material", "M"},
  };
  std::vector<std::string> flagged;
  // The flags are read even when "components" is there, so that they count as taken. The search
  // keeps a letter from standing twice when a spell has both spellings.
  for (const auto& [key, letter] : kFlags) {
    if (spell.Flag(key).value_or(false) &&
        std::find(flagged.begin(), flagged.end(), letter) == flagged.end())
      flagged.emplace_back(letter);
  }
  // With "verbal" and "material" true and "material_specified" "a bit of fleece", this gives "V,
  // M" and the end result is "V, M (a bit of fleece)".
  if (f == nullptr) components = Join(flagged, ", ");
  std::string material(Trim(spell.Text("material").value_or("")));
  const std::string specified(Trim(spell.Text("material_specified").value_or("")));
  // Where "material" is a boolean, Text() gave none and the description comes from
  // "material_specified".
  if (material.empty()) material = specified;
  if (!components.empty() && !material.empty()) components += " (" + material + ")";
  return components;
}

std::vector<SpellClass> Classes(SpellFields& spell) {
  std::vector<SpellClass> classes;
  const json* list = spell.Take("classes");
  const std::optional<std::string> text = spell.Text("dnd_class");
  if (list != nullptr && list->is_array()) {
    for (const json& c : *list) {
      SpellClass one;
      if (c.is_object()) {
        for (const char* k : {"key", "index"}) {
          const auto it = c.find(k);
          // The first key found stays, so "key" goes before "index".
          if (it != c.end() && it->is_string() && one.key.empty()) one.key = it->get<std::string>();
        }
        one.name = std::string(Trim(NameOf(c).value_or("")));
      } else if (c.is_string()) {
        const std::string s(Trim(c.get_ref<const std::string&>()));
        if (LooksLikeKey(s))
          one.key = s;
        else
          one.name = s;
      }
      // A class known by its key alone gets a name from it: "srd-2024_cleric" gives "Cleric". An
      // item with neither is dropped by the next line.
      if (one.name.empty()) one.name = TitleCaseKey(KeyWithoutDocument(one.key));
      if (!one.name.empty()) classes.push_back(std::move(one));
    }
    return classes;
  }
  std::string_view rest;
  // rest only views the text of the list or of "dnd_class", both of which outlive the loop. When
  // both are texts, "dnd_class" wins.
  if (list != nullptr && list->is_string()) rest = list->get_ref<const std::string&>();
  if (text) rest = *text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = Trim(rest.substr(0, comma));
    // Blank parts are passed over, so "Cleric, , Druid" gives two classes. These have a name and
    // no key.
    if (!item.empty()) classes.push_back({std::string(item), {}});
    rest = comma == rest.npos ? std::string_view() : rest.substr(comma + 1);
  }
  return classes;
}

bool IsClass(const SpellClass& spell_class, std::string_view asked) {
  const std::string wanted = FoldedName(asked);
  // A blank request matches nothing; without this it would match a class whose name folds to
  // nothing, such as "-".
  if (wanted.empty()) return false;
  // With the key "srd-2024_cleric" and the name "Cleric", both "CLERIC" and "srd-2024_cleric"
  // match, since both sides are folded alike.
  return wanted == FoldedName(spell_class.name) ||
         (!spell_class.key.empty() && (wanted == FoldedName(spell_class.key) ||
                                       wanted == FoldedName(KeyWithoutDocument(spell_class.key))));
}

}  // namespace grimwell::catalogue_json
