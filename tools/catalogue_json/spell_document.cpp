/*
 * Turns a JSON text into spells ready to be written as text-file entries. The document is parsed
 * and its shape told first, which gives a list of pointers to the spell objects; each of these is
 * then read on its own through a SpellFields, which remembers the fields asked for. The shape
 * serves for messages and for refusing unknown documents, while one reader handles the spells of
 * every shape. A spell that fails costs a warning and a count, not the document. The caller's
 * encoder is shared by all spells and gathers the counts of changed characters.
 */
#include "catalogue_json/spell_document.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "catalogue_json/ascii_text.h"
#include "catalogue_json/spell_fields.h"
#include "catalogue_json/text_layout.h"

namespace grimwell::catalogue_json {
namespace {

using nlohmann::json;

std::vector<std::string> MarkdownAttributes(SpellFields& spell, Cp437Encoder& encoder,
                                            const std::vector<SpellClass>& classes,
                                            bool& unknown_casting_time) {
  std::vector<std::string> lines;
  // Skips a blank value, so a field the spell lacks leaves no line. One value may give several
  // lines.
  auto add = [&](std::string_view name, const std::string& value) {
    if (Trim(value).empty()) return;
    for (std::string& l : LayOutAttribute(name, value, encoder)) lines.push_back(std::move(l));
  };
  add("Range", Range(spell));
  add("Duration", spell.Text("duration").value_or(""));
  add("Casting Time", CastingTime(spell, unknown_casting_time));
  add("Components", Components(spell));
  // Both spellings are read, so that both count as taken.
  const bool ritual = spell.Flag("ritual").value_or(false);
  const bool ritual_v1 = spell.Flag("can_be_cast_as_ritual").value_or(false);
  if (ritual || ritual_v1) add("Ritual", "Yes");
  const bool concentration = spell.Flag("concentration").value_or(false);
  const bool concentration_v1 = spell.Flag("requires_concentration").value_or(false);
  if (concentration || concentration_v1) add("Concentration", "Yes");
  std::string names;
  for (const SpellClass& c : classes) names += (names.empty() ? "" : ", ") + c.name;
  add("Classes", names);
  return lines;
}

bool StartsWithNoCase(std::string_view s, std::string_view head) {
  return s.size() >= head.size() && Upper(s.substr(0, head.size())) == Upper(head);
}

std::vector<std::string> MarkdownBody(SpellFields& spell, Cp437Encoder& encoder) {
  std::vector<std::string> paragraphs = spell.Paragraphs("desc");
  std::vector<std::string> higher = spell.Paragraphs("higher_level");
  // Blank paragraphs go first, so that a heading is not put before nothing and the calls of
  // front() below have a character to look at.
  std::erase_if(higher, [](const std::string& p) { return Trim(p).empty(); });
  if (!higher.empty()) {
    // The higher-level text begins with its run-in heading, unless it has
    // one already or begins with a table or a list.
    const std::string_view first = Trim(higher.front());
    // The Markdown marks are stripped from a copy of the view, for the comparison alone: "***At
    // Higher Levels.*** When you" is seen as "At Higher Levels.*** When you" and gets no second
    // heading.
    std::string_view bare = first;
    while (!bare.empty() && (bare.front() == '*' || bare.front() == '_' || bare.front() == '#' ||
                             bare.front() == ' '))
      bare.remove_prefix(1);
    if (!StartsWithNoCase(bare, "At Higher Levels")) {
      // A table row or list item is known by how its line begins, so a heading put before it on
      // the same line would spoil it; the heading becomes a paragraph of its own.
      if (first.front() == '|' || first.substr(0, 2) == "- " || first.substr(0, 2) == "* ") {
        paragraphs.emplace_back("**At Higher Levels.**");
      } else {
        // The new text is built whole before it is assigned, which matters because first points
        // into the string being replaced. Neither first nor bare may be used after this.
        higher.front() = "***At Higher Levels.*** " + std::string(first);
      }
    }
    paragraphs.insert(paragraphs.end(), higher.begin(), higher.end());
  }
  return LayOutBody(paragraphs, encoder);
}

// Reads the line-for-line form of grimwell-export into out: the attribute
// lines as they stand, the body from the paragraphs' Markdown, every line
// cut to the bytes the reader keeps.
void LineForLine(SpellFields& spell, const json& attributes, Cp437Encoder& encoder,
                 ImportedSpell& out) {
  // Applied to lines already in code page 437, where a character is one byte, so a cut cannot
  // split a character.
  auto cut = [](std::string line) {
    if (line.size() > static_cast<std::size_t>(kLineBytesMax)) line.resize(kLineBytesMax);
    return line;
  };
  for (const json& a : attributes) {
    if (!a.is_string()) continue;
    // The fields grimwell-export writes beside the lines say what they say.
    const std::string& text = a.get_ref<const std::string&>();
    // Marks the field named before the colon as used, which keeps it out of the document's list of
    // ignored fields.
    if (const std::size_t colon = text.find(':'); colon != std::string::npos)
      spell.Mark(SnakeCase(text.substr(0, colon)));
    std::string line = cut(encoder.Encode(text));
    // An empty line would end the attributes.
    if (!line.empty()) out.attributes.push_back(std::move(line));
  }
  for (const char* key : {"components", "material", "ritual", "concentration", "classes"})
    spell.Mark(key);
  std::vector<std::string> paragraphs = spell.Paragraphs("desc");
  // The higher-level paragraphs simply follow the others; no heading is added here, unlike in
  // MarkdownBody.
  for (const std::string& p : spell.Paragraphs("higher_level")) paragraphs.push_back(p);
  bool first = true;
  for (const std::string& p : paragraphs) {
    if (!first) out.body.emplace_back();
    first = false;
    std::vector<std::string> markdown;
    std::string_view rest = p;
    // Splits the paragraph at its line feeds before encoding, since the encoder drops them. A line
    // feed at the very end adds no empty line, as rest is then empty and the loop ends.
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
      // Without this, the carriage return of a CR LF line end would be counted by the encoder as a
      // changed character.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      markdown.push_back(encoder.Encode(line));
    }
    for (std::string& line : MarkupLinesOfMarkdown(markdown)) out.body.push_back(cut(line));
  }
  // Two empty lines in a row would end the entry early, and none may close
  // the body: the entry's end follows. One may begin it.
  std::vector<std::string> body;
  // The lines "", "a", "", "", "b", "" come out as "", "a", "", "b": the first stays because body
  // is still empty, the second of the pair is passed over, and the last is removed after the loop.
  for (std::string& line : out.body) {
    if (line.empty() && !body.empty() && body.back().empty()) continue;
    body.push_back(std::move(line));
  }
  while (!body.empty() && body.back().empty()) body.pop_back();
  out.body = std::move(body);
}

// Reports whether the spell is of one of the classes asked for.
bool OfClasses(const std::vector<SpellClass>& classes, const std::vector<std::string>& asked) {
  for (const SpellClass& c : classes)
    for (const std::string& a : asked)
      if (IsClass(c, a)) return true;
  // A spell that names no class ends up here too, so any class filter leaves it out.
  return false;
}

// Reads one spell and adds it to the document as the last step, so a refusal or an exception on
// the way leaves no half-read spell in the list. The tests go from name to level to schools to
// classes: a spell with a bad level counts as skipped even when its class was not asked for.
void ReadSpell(const json& object, int position, Cp437Encoder& encoder, const ReadOptions& options,
               SpellDocument& document) {
  std::string shown = "spell " + std::to_string(position);
  // Holds shown by reference, so warnings carry the name once it is known: spell 3 ("Fireball"):
  // has no level; skipped.
  auto skip = [&](const std::string& why) {
    document.warnings.push_back(shown + ": " + why + "; skipped");
    ++document.skipped;
  };
  if (!object.is_object()) return skip("is not an object");
  SpellFields spell(object);
  ImportedSpell out;
  out.position = position;
  const auto name = spell.Text("name");
  if (name) {
    shown += " (" + json(*name).dump() + ")";
    // The name stands in the title line, a markup line: no tilde of its own.
    encoder.SetEscapeTilde(true);
    out.name = std::string(Trim(encoder.Encode(*name)));
    // Off again for the rest of the spell: the lines LineForLine encodes may hold markup codes,
    // and their tildes must stay.
    encoder.SetEscapeTilde(false);
  }
  if (out.name.empty()) return skip("has no name");
  // Measured after encoding, so the limit counts code page 437 bytes and not UTF-8 ones. The cut
  // can fall just after a blank, hence the second trim.
  if (out.name.size() > static_cast<std::size_t>(kSpellNameMax)) {
    out.name.resize(kSpellNameMax);
    out.name = std::string(Trim(out.name));
  }
  if (auto refusal = ReadLevel(spell, out.level)) return skip(*refusal);
  if (auto refusal = ReadSchools(spell, out.schools)) return skip(*refusal);
  const std::vector<SpellClass> classes = Classes(spell);
  // A choice of the caller and not a defect of the spell: it is counted apart from the skipped
  // ones and gives no warning.
  if (!options.classes.empty() && !OfClasses(classes, options.classes)) {
    ++document.left_out;
    return;
  }
  out.reversible = spell.Flag("reversible").value_or(false);
  // The reverse text is asked for only here, so a "reverse" field on a spell that is not
  // reversible is listed among the ignored fields.
  if (out.reversible) out.reverse = encoder.Encode(spell.Text("reverse").value_or(""));
  // An array, even an empty one, chooses the line-for-line form. Any other value of "attributes"
  // is passed over and the entry is built from the single fields.
  if (const json* attributes = spell.Take("attributes");
      attributes != nullptr && attributes->is_array()) {
    LineForLine(spell, *attributes, encoder, out);
  } else {
    bool unknown_casting_time = false;
    out.attributes = MarkdownAttributes(spell, encoder, classes, unknown_casting_time);
    out.body = MarkdownBody(spell, encoder);
    // The flag is set only for a casting time that was a non-empty text, so at() finds the field.
    if (unknown_casting_time) {
      document.warnings.push_back(shown + ": unknown casting time " +
                                  object.at("casting_time").dump() + ", written as it stands");
    }
  }
  // Has to follow all the reading above, since a field counts as ignored when nothing has asked
  // for it. The search keeps each name to one mention over all spells.
  for (std::string& field : spell.Untaken())
    if (std::find(document.ignored.begin(), document.ignored.end(), field) ==
        document.ignored.end())
      document.ignored.push_back(std::move(field));
  document.spells.push_back(std::move(out));
}

// Treats a field that is null like one that is missing. On a value that is not an object, find()
// gives end(), so the answer is false and nothing is thrown.
bool Has(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && !it->is_null();
}

// Reports whether a spell object is of Open5e's present shape (its API's
// second version), from the fields only that shape has.
bool IsCurrentOpen5e(const json& spell) {
  for (const char* key : {"range_text", "range_unit", "verbal", "somatic", "material_specified",
                          "reaction_condition", "target_type", "casting_options"})
    if (Has(spell, key)) return true;
  return false;
}

// Names the spell list an array of spell objects is, from the first object
// that tells; returns empty when none does.
std::string ArrayShape(const json& items) {
  for (const json& item : items) {
    if (!item.is_object()) continue;
    const auto desc = item.find("desc");
    const auto school = item.find("school");
    const bool desc_array = desc != item.end() && desc->is_array();
    const bool desc_text = desc != item.end() && desc->is_string();
    const bool school_object = school != item.end() && school->is_object();
    const bool school_text = school != item.end() && school->is_string();
    // Asked first, because an item with "range_text" and a school object would also pass the next
    // test and be named wrongly.
    if (IsCurrentOpen5e(item)) return "an array of Open5e v2 spells";
    if (desc_array || school_object || Has(item, "schools") || Has(item, "attributes"))
      return "an array of spells with paragraphs";
    if (desc_text || school_text || Has(item, "dnd_class") || Has(item, "spell_level") ||
        Has(item, "level_int"))
      return "an array of Open5e spells";
  }
  return {};
}

// Reports whether an object is one spell: a name, and a level or a school.
bool IsSpellObject(const json& object) {
  // A name alone is not enough, as many other JSON objects have one.
  return Has(object, "name") &&
         (Has(object, "level") || Has(object, "level_int") || Has(object, "spell_level") ||
          Has(object, "school") || Has(object, "schools"));
}

// Returns the parser's message without its "[json.exception...] " tag. A
// syntax error says where it is ("parse error at line 3, column 7: ..."); a
// number too large for any number type ("number overflow parsing '1E999'") is
// given the place where that number first stands.
std::string ParserMessage(const json::exception& e, std::string_view json_text) {
  std::string_view message = e.what();
  if (const std::size_t end = message.find("] "); message.front() == '[' && end != message.npos)
    message.remove_prefix(end + 2);
  std::string text(message);
  if (dynamic_cast<const json::parse_error*>(&e) != nullptr) return text;
  // Takes what stands between the first and the last quote mark of the message. No quotes, a
  // single one or nothing between them leaves the message as it is.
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

SpellDocument ReadSpellDocument(std::string_view json_text, Cp437Encoder& encoder,
                                const ReadOptions& options) {
  SpellDocument document;
  json doc;
  try {
    doc = json::parse(json_text.begin(), json_text.end());
  } catch (const json::exception& e) {
    document.error = ParserMessage(e, json_text);
    return document;
  }
  // These point into doc, which therefore must neither change nor go away until the last spell is
  // read.
  std::vector<const json*> spells;
  // A fixture's spell is its "fields".
  auto add_fixture = [&](const json& item) {
    const json* fields = nullptr;
    if (item.is_object()) {
      const auto it = item.find("fields");
      if (it != item.end() && it->is_object()) fields = &*it;
    }
    // An item without a "fields" object is passed on as it is, so that it keeps its position and
    // ReadSpell can say what is wrong with it.
    spells.push_back(fields != nullptr ? fields : &item);
  };
  auto model_is_v2 = [](const json& item) {
    const auto model = item.find("model");
    return model != item.end() && model->is_string() &&
           model->get_ref<const std::string&>().starts_with("api_v2.");
  };
  if (doc.is_object()) {
    // The non-const operator[] would insert a missing key; Has() is asked first, so doc stays as
    // it was parsed.
    const json* results = Has(doc, "results") ? &doc["results"] : nullptr;
    if (results != nullptr && results->is_array()) {
      // The first item speaks for the page. A page with an empty "results" is no error here and
      // gives no spells.
      const bool v2 = !results->empty() && IsCurrentOpen5e(results->front());
      document.shape = v2 ? "an Open5e v2 API page" : "an Open5e API page";
      for (const json& item : *results) spells.push_back(&item);
    } else if (Has(doc, "fields") && doc["fields"].is_object()) {
      document.shape = model_is_v2(doc) ? "one Open5e v2 data fixture" : "one Open5e data fixture";
      add_fixture(doc);
    } else if (IsSpellObject(doc)) {
      document.shape = IsCurrentOpen5e(doc) ? "a single Open5e v2 spell" : "a single spell";
      spells.push_back(&doc);
    } else {
      document.error =
          "unknown shape: an object that is neither a spell (no \"name\" with a level or a "
          "school) nor an Open5e API page (no \"results\")";
      return document;
    }
  } else if (doc.is_array()) {
    // Items that are not objects are passed over in telling the shape, but they stay in the list
    // and each is skipped with a warning later.
    const json* first = nullptr;
    for (const json& item : doc) {
      if (item.is_object()) {
        first = &item;
        break;
      }
    }
    if (first != nullptr && Has(*first, "fields")) {
      document.shape = model_is_v2(*first) ? "Open5e v2 data fixtures" : "Open5e data fixtures";
      for (const json& item : doc) add_fixture(item);
    } else {
      document.shape = ArrayShape(doc);
      for (const json& item : doc) spells.push_back(&item);
    }
    // Only ArrayShape can have left the shape empty.
    if (document.shape.empty()) {
      document.error = doc.empty() ? "the document is an empty array: no spells"
                                   : "unknown shape: an array whose items are not spells (no "
                                     "\"desc\", \"school\" or level field)";
      return document;
    }
  } else {
    document.error = "unknown shape: neither an array of spells, a spell nor an Open5e API page";
    return document;
  }
  int position = 0;
  for (const json* spell : spells) {
    // Counts every item, also those skipped or left out, so the numbers in messages match the list
    // as given.
    ++position;
    try {
      ReadSpell(*spell, position, encoder, options, document);
    } catch (const json::exception& e) {
      // Keeps a JSON error inside one spell from ending the whole import.
      document.warnings.push_back("spell " + std::to_string(position) + ": " + e.what() +
                                  "; skipped");
      ++document.skipped;
    }
  }
  std::sort(document.ignored.begin(), document.ignored.end());
  return document;
}

}  // namespace grimwell::catalogue_json
