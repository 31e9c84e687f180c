/*
 * Turns an index and its spell texts into JSON by taking apart the lines that the spell formatter
 * lays out. ExportCatalogue walks the index, formats each record's text and hands the lines to
 * SpellObject, which removes the emphasis marks, separates the attribute lines from the body and
 * lets AttributeFields make named fields of them. A fault of the index ends the run with an error,
 * while a spell whose text cannot be had is left out with a warning. Text readers are kept open
 * from record to record, one for each file number.
 */
#include "catalogue_json/catalogue_export.h"

#include <filesystem>
#include <map>
#include <memory>

#include "base/cp437.h"
#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"
#include "catalogue_json/ascii_text.h"
#include "catalogue_json/cp437_text.h"
#include "catalogue_json/text_layout.h"
#include "config/ini_file.h"
#include "lists/string_list.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"
#include "platform/text_reader.h"

namespace grimwell::catalogue_json {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr std::string_view kEmphasisOn = "~E+~";
constexpr std::string_view kEmphasisOff = "~E-~";

// Returns a name with each word's first letter kept and the others in lower
// case: "Wild Magic" for "WILD MAGIC".
std::string TitleCase(std::string_view name) {
  std::string t(name);
  bool start = true;
  // Only a blank starts a word, so "A-B C" gives "A-b C".
  for (char& c : t) {
    if (!start && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    start = c == ' ';
  }
  return t;
}

// Returns the attribute line of the text file that the formatter rewrote as
// "~E+~" + the text before its first colon + "~E-~" + the rest.
std::string AttributeOfFormatted(std::string_view formatted) {
  std::string_view s = formatted;
  if (s.substr(0, 4) == kEmphasisOn) s.remove_prefix(4);
  // From "~E+~Range~E-~: 60 feet" the text "Range~E-~: 60 feet" is left by now: the colon is at 9,
  // the mark before it goes, and the result is "Range: 60 feet".
  const std::size_t colon = s.find(':');
  if (colon == std::string_view::npos) {
    // Without a colon nothing stands between the two marks, so the off mark is now at the front.
    if (s.substr(0, 4) == kEmphasisOff) s.remove_prefix(4);
    return std::string(s);
  }
  std::string_view before = s.substr(0, colon);
  if (before.size() >= 4 && before.substr(before.size() - 4) == kEmphasisOff)
    before.remove_suffix(4);
  return std::string(before) + std::string(s.substr(colon));
}

// Puts the fields of the attribute lines into the spell object: "Range: 60
// feet" gives "range", the continuation lines (beginning with a blank, or
// without a colon) belong to the line before. Components become a list and
// a material, classes a list of names, and ritual and concentration
// booleans; any other field the object holds already stays as it is.
void AttributeFields(const std::vector<std::string>& attributes, ordered_json& spell) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const std::string& line : attributes) {
    const std::string text = platform::Cp437ToUtf8AsShown(line);
    const std::size_t colon = text.find(':');
    // The first line has nothing to continue, so it is a field of its own or is passed over below.
    // A continuation is trimmed and joined by one blank: "Area: a cube" and "  of fire" give "a
    // cube of fire".
    if (!fields.empty() && (text.front() == ' ' || colon == std::string::npos)) {
      fields.back().second += ' ';
      fields.back().second += Trim(text);
      continue;
    }
    if (colon == std::string::npos || colon == 0) continue;
    fields.emplace_back(std::string(Trim(std::string_view(text).substr(0, colon))),
                        std::string(Trim(std::string_view(text).substr(colon + 1))));
  }
  // Both start as false, so the spell gets the two booleans even when no attribute line names
  // them.
  bool ritual = false;
  bool concentration = false;
  for (const auto& [name, value] : fields) {
    const std::string key = SnakeCase(name);
    if (key.empty()) continue;
    if (key == "components") {
      // "V, S, M (a bit of fur)" has its bracket at 8: the text before it gives the list V, S, M,
      // the text inside the material. Taking the last closing bracket keeps any inner brackets in
      // the material. Without an opening bracket, open is npos and the whole value is the list.
      const std::size_t open = value.find('(');
      const std::size_t close = value.rfind(')');
      ordered_json list = ordered_json::array();
      std::string_view letters = std::string_view(value).substr(0, open);
      while (!letters.empty()) {
        const std::size_t comma = letters.find(',');
        const std::string_view item = Trim(letters.substr(0, comma));
        if (!item.empty()) list.push_back(std::string(item));
        letters = comma == letters.npos ? std::string_view() : letters.substr(comma + 1);
      }
      spell["components"] = list;
      if (open != std::string::npos && close != std::string::npos && close > open)
        spell["material"] = value.substr(open + 1, close - open - 1);
    } else if (key == "ritual") {
      ritual = Upper(value).starts_with("Y");
    } else if (key == "concentration") {
      concentration = Upper(value).starts_with("Y");
    } else if (key == "classes") {
      ordered_json list = ordered_json::array();
      std::string_view rest = value;
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = Trim(rest.substr(0, comma));
        if (!item.empty()) list.push_back({{"name", std::string(item)}});
        rest = comma == rest.npos ? std::string_view() : rest.substr(comma + 1);
      }
      spell["classes"] = list;
    } else if (!spell.contains(key) && key != "desc" && key != "higher_level" &&
               key != "attributes" && key != "material") {
      // The contains test keeps an attribute line named "Level" from replacing the record's level,
      // and lets the first of two lines with the same name win. The keys shut out by name are
      // written elsewhere: material with the components, the others by SpellObject.
      spell[key] = value;
    }
  }
  spell["ritual"] = ritual;
  spell["concentration"] = concentration;
}

}  // namespace

ordered_json SpellObject(const std::vector<std::string>& lines, int level, unsigned schools,
                         bool reversible, const std::string& reverse) {
  ordered_json spell;
  // Lines 1 and 2 frame the name and the schools; the record gives both.
  const std::string& title = lines.empty() ? std::string() : lines[0];
  std::string name = title;
  // Both frames are 10 characters long; a title without them is kept whole.
  if (name.starts_with("~E+~~C~** ")) name.erase(0, 10);
  if (name.ends_with(" **~E-~~L~")) name.erase(name.size() - 10);
  spell["name"] = platform::Cp437ToUtf8AsShown(name);
  spell["level"] = level;
  ordered_json names = ordered_json::array();
  for (std::uint8_t bit = 0; bit < kSchoolCount; ++bit)
    if (SchoolSetContains(schools, bit)) names.push_back(kSchoolName[bit]);
  // The single school is the one with the lowest bit in the set; for an empty set the field is
  // absent, while "schools" is still written as an empty list.
  if (!names.empty()) spell["school"] = {{"name", TitleCase(names[0].get<std::string>())}};
  spell["schools"] = names;
  spell["reversible"] = reversible;
  if (reversible) spell["reverse"] = platform::Cp437ToUtf8AsShown(reverse);

  // Then the empty line, the level line, the attribute lines up to an empty
  // line, and the body.
  std::size_t at = reversible ? 5 : 4;
  std::vector<std::string> attributes;
  while (at < lines.size() && !lines[at].empty())
    attributes.push_back(AttributeOfFormatted(lines[at++]));
  // If the lines ran out first, this steps past the end and the loop below adds nothing.
  ++at;  // the empty line that ends them
  std::vector<std::string> body;
  for (; at < lines.size(); ++at) body.push_back(lines[at]);
  // The entry's end, two empty lines, is the text file's and not the body's.
  for (int k = 0; k < 2 && !body.empty() && body.back().empty(); ++k) body.pop_back();

  // Has to follow the record's fields, since AttributeFields spares only the keys that are already
  // present.
  AttributeFields(attributes, spell);
  ordered_json attribute_lines = ordered_json::array();
  for (const std::string& a : attributes)
    attribute_lines.push_back(platform::Cp437ToUtf8AsShown(a));
  spell["attributes"] = attribute_lines;

  // The body's paragraphs, the lines between empty lines; an empty line
  // that begins the body gives an empty first paragraph.
  ordered_json desc = ordered_json::array();
  std::vector<std::string> paragraph;
  auto flush = [&] {
    std::string text;
    const std::vector<std::string> markdown = MarkdownFormOfParagraph(paragraph);
    for (std::size_t k = 0; k < markdown.size(); ++k) {
      if (k > 0) text += '\n';
      text += platform::Cp437ToUtf8AsShown(markdown[k]);
    }
    desc.push_back(text);
    paragraph.clear();
  };
  // Each empty line closes a paragraph, even one without lines: two in a row between "a" and "b"
  // give "a", an empty paragraph and "b".
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i].empty()) {
      flush();
    } else {
      paragraph.push_back(body[i]);
    }
  }
  if (!paragraph.empty()) flush();
  spell["desc"] = desc;
  spell["higher_level"] = ordered_json::array();
  return spell;
}

std::string SpellsDirOf(const std::string& index) {
  const fs::path dir = fs::path(platform::HostPath(index)).parent_path();
  std::string here = dir.empty() ? std::string(".") : dir.string();
  const std::string ini = platform::ResolveExisting((fs::path(here) / "SPELL.INI").string());
  if (ini.empty()) return here;
  IniFile settings(ini);
  const std::string spells = platform::HostPath(settings.GetValue("SPELLS").str());
  if (spells.empty()) return here;
  return fs::path(spells).is_absolute() ? spells : (fs::path(here) / spells).string();
}

ExportOutcome ExportCatalogue(const std::string& index_path, const std::string& spells_dir) {
  ExportOutcome outcome;
  platform::RecordFile index(kSpellRecordSize);
  if (!index.OpenRead(index_path)) {
    outcome.error = index_path + " cannot be opened";
    return outcome;
  }
  if (index.Size() % kSpellRecordSize != 0) {
    outcome.error = index_path + " is not a whole number of 72-byte records";
    return outcome;
  }
  std::map<int, std::unique_ptr<platform::TextReader>> files;
  const std::int64_t count = index.Size() / kSpellRecordSize;
  for (std::int64_t i = 0; i < count; ++i) {
    std::uint8_t bytes[kSpellRecordSize];
    // After a read error the spells gathered so far stay in the outcome, so a caller has to test
    // error before using them.
    if (!index.Read(bytes)) {
      outcome.error = index_path + ": read error";
      return outcome;
    }
    const SpellRecord record = SpellRecord::FromBytes(bytes);
    const std::string shown =
        "spell " + std::to_string(i + 1) + " (" +
        ordered_json(platform::Cp437ToUtf8AsShown(record.Name().str())).dump() + ")";
    // Tested before the number is used as an index into kSpellTextFile.
    if (record.text_file >= kSpellTextFileCount) {
      outcome.warnings.push_back(shown + ": text file number " + std::to_string(record.text_file) +
                                 " names no file; skipped");
      ++outcome.skipped;
      continue;
    }
    // A reader is opened by the first record that needs it and then reused. A failed open leaves a
    // null entry, so the next record of that file tries again and gets a warning of its own.
    auto& file = files[record.text_file];
    if (!file) {
      file = std::make_unique<platform::TextReader>();
      const std::string path = (fs::path(spells_dir) / kSpellTextFile[record.text_file]).string();
      if (!file->Open(path)) file.reset();
    }
    if (!file) {
      outcome.warnings.push_back(shown + ": " + kSpellTextFile[record.text_file] +
                                 " cannot be opened; skipped");
      ++outcome.skipped;
      continue;
    }
    StringList list;
    if (FormatSpellTextFrom(*file, record, list) != SpellTextEnd::kWhole) {
      outcome.warnings.push_back(shown + ": its description cannot be read; skipped");
      ++outcome.skipped;
      continue;
    }
    std::vector<std::string> lines;
    for (list.GoFirst(); !list.AtEnd(); list.GoNext()) lines.push_back(list.CurrentString().str());
    std::string reverse;
    // Formatting has moved the shared reader on, so the entry is sought again: the first line read
    // is its header, and the second overwrites it and should begin with the 8 characters
    // "Reverse:". If it does not, the spell is still exported, with an empty reverse.
    if (record.IsReversible()) {
      ShortString line;
      if (TextSeek(*file, record.text_position) && file->ReadLine(line) && file->ReadLine(line) &&
          line.view().starts_with("Reverse:"))
        reverse = std::string(Trim(line.view().substr(8)));
    }
    outcome.spells.push_back(
        SpellObject(lines, record.level, record.schools, record.IsReversible(), reverse));
  }
  return outcome;
}

}  // namespace grimwell::catalogue_json
