/*
 * Parses a JSON document, tells which list shape it has and turns each item into an ImportedSpell
 * or a warning. ReadSpellDocument gathers pointers to the items and passes them one by one to
 * ReadSpell, which checks name, level and schools before it builds any lines. The lines come from
 * LineForLine when the spell has an "attributes" array, otherwise from MarkdownAttributes and
 * MarkdownBody. A fault in the document sets error and ends the reading, while a JSON fault in one
 * spell costs only that spell. Spell text passes through the caller's encoder, whose counts add up
 * over the document.
 */
#include "catalogue_json/spell_document.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "catalogue_json/ascii_text.h"
#include "catalogue_json/text_layout.h"

namespace grimwell::catalogue_json {
namespace {

using nlohmann::json;

// A null value counts as missing, so callers test one case only. The pointer leads into the parsed
// document and is good only while that lives unchanged. On a value that is not an object, find
// gives end() and the result is nullptr.
const json* Field(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<std::string> Text(const json& object, const char* key) {
  const json* f = Field(object, key);
  if (f == nullptr || !f->is_string()) return std::nullopt;
  return f->get<std::string>();
}

// A boolean, or a "yes"/"no" text.
std::optional<bool> Flag(const json& object, const char* key) {
  const json* f = Field(object, key);
  if (f == nullptr) return std::nullopt;
  if (f->is_boolean()) return f->get<bool>();
  if (f->is_string()) {
    const std::string v = Upper(Trim(f->get_ref<const std::string&>()));
    if (v == "YES" || v == "TRUE") return true;
    if (v == "NO" || v == "FALSE") return false;
  }
  return std::nullopt;
}

// A text or an array of texts, as paragraphs.
std::vector<std::string> Paragraphs(const json& object, const char* key) {
  std::vector<std::string> paragraphs;
  const json* f = Field(object, key);
  if (f == nullptr) return paragraphs;
  if (f->is_string()) paragraphs.push_back(f->get<std::string>());
  if (f->is_array()) {
    for (const json& p : *f)
      if (p.is_string()) paragraphs.push_back(p.get<std::string>());
  }
  return paragraphs;
}

// A name: a text, or an object with a "name" text.
std::optional<std::string> NameOf(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object()) {
    const auto name = Text(value, "name");
    if (name) return name;
  }
  return std::nullopt;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string s;
  for (const std::string& item : items) {
    if (item.empty()) continue;
    if (!s.empty()) s += separator;
    s += item;
  }
  return s;
}

// Why a spell is left out, or nothing.
using Refusal = std::optional<std::string>;

Refusal ReadLevel(const json& spell, int& level) {
  const json* f = nullptr;
  // The first key with a value decides, even when that value is of the wrong type. "level" comes
  // last, so a text such as "3rd-level" there does no harm when a numeric key is present.
  for (const char* key : {"spell_level", "level_int", "level"}) {
    f = Field(spell, key);
    if (f != nullptr) break;
  }
  if (f == nullptr) return "has no level";
  double value = -1;
  // Tested first because is_number_integer is true for unsigned values too, and reading a huge one
  // as int64_t would change it. Clamping to 1000 still leaves it out of range, and the message
  // quotes the original number through dump.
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
  // A float is accepted when it is whole: 3.0 gives level 3, while 2.5 is refused.
  if (!(value >= 0 && value <= 10) || std::floor(value) != value)
    return "level " + f->dump() + " is outside 0 to 10";
  level = static_cast<int>(value);
  return std::nullopt;
}

// One unknown name refuses the whole spell, so schools can be partly filled when a refusal comes
// back; ReadSpell then drops the spell. An array in "schools" decides alone, and "school" is not
// looked at.
Refusal ReadSchools(const json& spell, SchoolSet& schools) {
  schools = 0;
  auto include = [&](const std::string& name) -> Refusal {
    const int bit = SchoolBit(Trim(name));
    if (bit < 0) return "unknown school " + json(name).dump();
    SchoolSetInclude(schools, static_cast<std::uint8_t>(bit));
    return std::nullopt;
  };
  if (const json* list = Field(spell, "schools"); list != nullptr && list->is_array()) {
    for (const json& item : *list) {
      const auto name = NameOf(item);
      if (!name) return "a school that is not a name in \"schools\"";
      if (auto refusal = include(*name)) return refusal;
    }
    return std::nullopt;
  }
  const json* school = Field(spell, "school");
  if (school == nullptr) return "has no school";
  const auto name = NameOf(*school);
  if (!name) return "has no school name";
  return include(*name);
}

// The separate requires_ flags count only when "components" is missing or null. A material is
// added in brackets, and only after a list that is not empty: V, S and M with the material "a
// feather" give "V, S, M (a feather)".
std::string ComponentsLine(const json& spell) {
  std::string components;
  if (const json* f = Field(spell, "components"); f != nullptr) {
    if (f->is_string()) components = std::string(Trim(f->get_ref<const std::string&>()));
    if (f->is_array()) {
      std::vector<std::string> items;
      for (const json& c : *f)
        if (c.is_string()) items.push_back(c.get<std::string>());
      components = Join(items, ", ");
    }
  } else {
    std::vector<std::string> items;
    if (Flag(spell, "requires_verbal_components").value_or(false)) items.emplace_back("V");
    if (Flag(spell, "requires_somatic_components").value_or(false)) items.emplace_back("S");
    if (Flag(spell, "requires_material_components").value_or(false)) items.emplace_back("M");
    components = Join(items, ", ");
  }
  const auto material = Text(spell, "material");
  if (!components.empty() && material && !Trim(*material).empty())
    components += " (" + std::string(Trim(*material)) + ")";
  return components;
}

// Objects with a name and plain texts may be mixed in the array, and items without a name are
// passed over. "dnd_class" is read only when "classes" is not an array.
std::string ClassesLine(const json& spell) {
  if (const json* f = Field(spell, "classes"); f != nullptr && f->is_array()) {
    std::vector<std::string> names;
    for (const json& c : *f)
      if (const auto name = NameOf(c)) names.push_back(*name);
    return Join(names, ", ");
  }
  for (const char* key : {"dnd_class", "classes"})
    if (const auto text = Text(spell, key)) return std::string(Trim(*text));
  return {};
}

std::vector<std::string> MarkdownAttributes(const json& spell, Cp437Encoder& encoder) {
  std::vector<std::string> lines;
  auto add = [&](std::string_view name, const std::string& value) {
    if (Trim(value).empty()) return;
    for (std::string& l : LayOutAttribute(name, value, encoder)) lines.push_back(std::move(l));
  };
  add("Range", Text(spell, "range").value_or(""));
  add("Duration", Text(spell, "duration").value_or(""));
  add("Casting Time", Text(spell, "casting_time").value_or(""));
  add("Components", ComponentsLine(spell));
  const bool ritual =
      Flag(spell, "ritual").value_or(false) || Flag(spell, "can_be_cast_as_ritual").value_or(false);
  if (ritual) add("Ritual", "Yes");
  const bool concentration = Flag(spell, "concentration").value_or(false) ||
                             Flag(spell, "requires_concentration").value_or(false);
  if (concentration) add("Concentration", "Yes");
  add("Classes", ClassesLine(spell));
  return lines;
}

bool StartsWithNoCase(std::string_view s, std::string_view head) {
  return s.size() >= head.size() && Upper(s.substr(0, head.size())) == Upper(head);
}

std::vector<std::string> MarkdownBody(const json& spell, Cp437Encoder& encoder) {
  std::vector<std::string> paragraphs = Paragraphs(spell, "desc");
  std::vector<std::string> higher = Paragraphs(spell, "higher_level");
  // Blank paragraphs go first: after this the trimmed front paragraph is never empty, which the
  // call of first.front() below relies on.
  std::erase_if(higher, [](const std::string& p) { return Trim(p).empty(); });
  if (!higher.empty()) {
    // The higher-level text begins with its run-in heading, unless it has
    // one already or begins with a table or a list.
    const std::string_view first = Trim(higher.front());
    // The leading marks are skipped for the comparison only, so "**At Higher Levels.**" and "## At
    // higher levels" both count as a heading already there.
    std::string_view bare = first;
    while (!bare.empty() && (bare.front() == '*' || bare.front() == '_' || bare.front() == '#' ||
                             bare.front() == ' '))
      bare.remove_prefix(1);
    if (!StartsWithNoCase(bare, "At Higher Levels")) {
      // A table row or list item must keep its marker at the start of the line, or the block
      // parser behind LayOutBody would take it for plain text. The heading therefore becomes a
      // paragraph of its own.
      if (first.front() == '|' || first.substr(0, 2) == "- " || first.substr(0, 2) == "* ") {
        paragraphs.emplace_back("**At Higher Levels.**");
      } else {
        higher.front() = "***At Higher Levels.*** " + std::string(first);
      }
    }
    paragraphs.insert(paragraphs.end(), higher.begin(), higher.end());
  }
  return LayOutBody(paragraphs, encoder);
}

// The line-for-line form of grimwell-export.
void LineForLine(const json& spell, const json& attributes, Cp437Encoder& encoder,
                 ImportedSpell& out) {
  // Applied to encoded lines, where one byte is one character, so the cut cannot split a UTF-8
  // sequence. ReadSpell has switched the tilde escape off by now, so markup codes in the text pass
  // unchanged.
  auto cut = [](std::string line) {
    if (line.size() > static_cast<std::size_t>(kLineBytesMax)) line.resize(kLineBytesMax);
    return line;
  };
  for (const json& a : attributes) {
    if (!a.is_string()) continue;
    std::string line = cut(encoder.Encode(a.get<std::string>()));
    // An empty line would end the attributes.
    if (!line.empty()) out.attributes.push_back(std::move(line));
  }
  std::vector<std::string> paragraphs = Paragraphs(spell, "desc");
  for (const std::string& p : Paragraphs(spell, "higher_level")) paragraphs.push_back(p);
  bool first = true;
  for (const std::string& p : paragraphs) {
    if (!first) out.body.emplace_back();
    first = false;
    std::vector<std::string> markdown;
    std::string_view rest = p;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      // A line break at the very end adds no empty line: "a\n" gives just "a", while "a\n\nb"
      // gives "a", "" and "b".
      rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      markdown.push_back(encoder.Encode(line));
    }
    // Called once for each paragraph, because a single converted "**" makes it put the left-align
    // code before every non-empty line of its input that lacks a tilde. The cut comes afterwards,
    // since each "**" grows to four bytes.
    for (std::string& line : MarkupLinesOfMarkdown(markdown)) out.body.push_back(cut(line));
  }
  // Two empty lines in a row would end the entry early, and none may close
  // the body: the entry's end follows. One may begin it.
  std::vector<std::string> body;
  for (std::string& line : out.body) {
    // Lines "a", "", "", "b", "" lose the second empty line here and the last one below, which
    // leaves "a", "", "b".
    if (line.empty() && !body.empty() && body.back().empty()) continue;
    body.push_back(std::move(line));
  }
  while (!body.empty() && body.back().empty()) body.pop_back();
  out.body = std::move(body);
}

// Each refusal adds one warning and one to skipped. The spell is appended only as the last step,
// so neither a refusal nor an exception leaves a half-read spell in the document.
void ReadSpell(const json& spell, int position, Cp437Encoder& encoder, SpellDocument& document) {
  std::string shown = "spell " + std::to_string(position);
  auto skip = [&](const std::string& why) {
    document.warnings.push_back(shown + ": " + why + "; skipped");
    ++document.skipped;
  };
  if (!spell.is_object()) return skip("is not an object");
  ImportedSpell out;
  out.position = position;
  const auto name = Text(spell, "name");
  if (name) {
    shown += " (" + json(*name).dump() + ")";
    // The name stands in the title line, a markup line: no tilde of its own.
    encoder.SetEscapeTilde(true);
    out.name = std::string(Trim(encoder.Encode(*name)));
    encoder.SetEscapeTilde(false);
  }
  // Tested on the encoded name, so a name made only of dropped characters such as U+200B is
  // refused just like a missing one.
  if (out.name.empty()) return skip("has no name");
  if (out.name.size() > static_cast<std::size_t>(kSpellNameMax)) {
    out.name.resize(kSpellNameMax);
    out.name = std::string(Trim(out.name));
  }
  if (auto refusal = ReadLevel(spell, out.level)) return skip(*refusal);
  if (auto refusal = ReadSchools(spell, out.schools)) return skip(*refusal);
  out.reversible = Flag(spell, "reversible").value_or(false);
  if (out.reversible) out.reverse = encoder.Encode(Text(spell, "reverse").value_or(""));
  if (const json* attributes = Field(spell, "attributes");
      attributes != nullptr && attributes->is_array()) {
    LineForLine(spell, *attributes, encoder, out);
  } else {
    out.attributes = MarkdownAttributes(spell, encoder);
    out.body = MarkdownBody(spell, encoder);
  }
  document.spells.push_back(std::move(out));
}

bool Has(const json& object, const char* key) {
  return Field(object, key) != nullptr;
}

// Which spell list an array of spell objects is, from the first object that
// tells: empty when none does.
std::string ArrayShape(const json& items) {
  // The result serves messages and the test for an unknown document. ReadSpell goes by each item's
  // own fields, so an array that mixes both kinds is still read.
  for (const json& item : items) {
    if (!item.is_object()) continue;
    const json* desc = Field(item, "desc");
    const json* school = Field(item, "school");
    if ((desc != nullptr && desc->is_array()) || (school != nullptr && school->is_object()) ||
        Has(item, "schools") || Has(item, "attributes"))
      return "an array of spells with paragraphs";
    if ((desc != nullptr && desc->is_string()) || (school != nullptr && school->is_string()) ||
        Has(item, "dnd_class") || Has(item, "spell_level") || Has(item, "level_int"))
      return "an array of Open5e spells";
  }
  return {};
}

// The parser's message without its "[json.exception...] " tag. A syntax
// error says where it is ("parse error at line 3, column 7: ..."); a number
// too large for any number type ("number overflow parsing '1E999'") is given
// the place where that number first stands.
std::string ParserMessage(const json::exception& e, std::string_view json_text) {
  std::string_view message = e.what();
  if (const std::size_t end = message.find("] "); message.front() == '[' && end != message.npos)
    message.remove_prefix(end + 2);
  std::string text(message);
  if (dynamic_cast<const json::parse_error*>(&e) != nullptr) return text;
  const std::size_t open = text.find('\'');
  const std::size_t close = text.rfind('\'');
  if (open == std::string::npos || close <= open + 1) return text;
  const std::size_t at = json_text.find(text.substr(open + 1, close - open - 1));
  if (at == std::string_view::npos) return text;
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (json_text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": " + text;
}

}  // namespace

// Only name is put in capitals, so an entry of kSchoolName with a small letter would never match.
// Blanks are not trimmed here; ReadSchools does it before the call.
int SchoolBit(std::string_view name) {
  const std::string upper = Upper(name);
  for (int k = 0; k < kSchoolCount; ++k)
    if (upper == kSchoolName[static_cast<std::size_t>(k)]) return k;
  return -1;
}

SpellDocument ReadSpellDocument(std::string_view json_text, Cp437Encoder& encoder) {
  SpellDocument document;
  json doc;
  try {
    doc = json::parse(json_text.begin(), json_text.end());
  } catch (const json::exception& e) {
    document.error = ParserMessage(e, json_text);
    return document;
  }
  // Pointers into doc, not copies: doc must not be changed or destroyed before the last ReadSpell.
  std::vector<const json*> spells;
  if (doc.is_object()) {
    const json* results = Field(doc, "results");
    if (results == nullptr || !results->is_array()) {
      document.error =
          "unknown shape: an object without \"results\", the spells of an Open5e API page";
      return document;
    }
    // Set without looking at the items, so an empty page is read as zero spells and no error,
    // unlike an empty array.
    document.shape = "an Open5e API page";
    for (const json& item : *results) spells.push_back(&item);
  } else if (doc.is_array()) {
    const json* first = nullptr;
    for (const json& item : doc) {
      if (item.is_object()) {
        first = &item;
        break;
      }
    }
    if (first != nullptr && Has(*first, "fields")) {
      document.shape = "Open5e data fixtures";
      for (const json& item : doc) {
        // An item without "fields" is kept as itself, so that ReadSpell can judge it and the
        // positions still match the array.
        const json* fields = item.is_object() ? Field(item, "fields") : nullptr;
        spells.push_back(fields != nullptr ? fields : &item);
      }
    } else {
      document.shape = ArrayShape(doc);
      for (const json& item : doc) spells.push_back(&item);
    }
    if (document.shape.empty()) {
      document.error = doc.empty() ? "the document is an empty array: no spells"
                                   : "unknown shape: an array whose items are not spells (no "
                                     "\"desc\", \"school\" or level field)";
      return document;
    }
  } else {
    document.error = "unknown shape: neither an array of spells nor an Open5e API page";
    return document;
  }
  int position = 0;
  for (const json* spell : spells) {
    ++position;
    try {
      ReadSpell(*spell, position, encoder, document);
    } catch (const json::exception& e) {
      document.warnings.push_back("spell " + std::to_string(position) + ": " + e.what() +
                                  "; skipped");
      ++document.skipped;
    }
  }
  return document;
}

}  // namespace grimwell::catalogue_json
