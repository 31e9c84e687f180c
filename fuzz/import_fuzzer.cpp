// The JSON import on any bytes: the document is read, and the catalogue
// written, as grimwell-import does. Either the import fails and nothing is
// written (a new directory is not left behind), or the catalogue loads: its
// index holds one record for every spell imported, and the formatter reads
// each entry back exactly as it was laid out: its attribute lines, then its
// body lines, then the two empty lines that end it. Asked for one class, the
// import keeps a part of the same spells and counts the rest.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
#include "catalogue/spell_text.h"
#include "catalogue_json/catalogue_writer.h"
#include "catalogue_json/cp437_text.h"
#include "catalogue_json/spell_document.h"
#include "fuzz_support.h"
#include "lists/string_list.h"
#include "platform/text_reader.h"

using namespace grimwell;
using namespace grimwell::catalogue_json;

namespace {

// The lines of a spell's entry hold no control bytes and fit the reader.
void CheckLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.size() <= 255);
    for (const char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string dir = fuzz::ScratchDirectory() + "catalogue";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);

  Cp437Encoder encoder;
  const ImportOutcome outcome = ImportSpellList(text, dir, false, encoder);
  if (!outcome.ok) {
    FUZZ_CHECK(!outcome.error.empty());
    FUZZ_CHECK(!std::filesystem::exists(dir));
    return 0;
  }
  const std::vector<ImportedSpell>& spells = outcome.document.spells;
  FUZZ_CHECK(!spells.empty());

  SpellList list;
  bool failed = !LoadIndexFile(dir + "/SPELLS.IDX", list);
  FUZZ_CHECK(!failed);
  FUZZ_CHECK(list.GetCount() == static_cast<std::int32_t>(spells.size()));
  std::size_t i = 0;
  for (list.GoFirst(); !list.AtEnd(); list.GoNext(), ++i) {
    const ImportedSpell& spell = spells[i];
    FUZZ_CHECK(!spell.name.empty() && spell.name.size() <= 60);
    FUZZ_CHECK(spell.level >= 0 && spell.level <= 10);
    CheckLines(spell.attributes);
    CheckLines(spell.body);
    for (const std::string& a : spell.attributes) FUZZ_CHECK(!a.empty());

    const SpellRecord record = SpellRecord::FromBytes(list.CurrentRecord());
    FUZZ_CHECK(record.Name().view() == spell.name);
    FUZZ_CHECK(record.level == spell.level);
    platform::TextReader file;
    FUZZ_CHECK(file.Open(dir + "/" + kSpellTextFile[record.text_file]));
    StringList lines;
    FUZZ_CHECK(FormatSpellTextFrom(file, record, lines) == SpellTextEnd::kWhole);
    std::vector<std::string> read;
    for (lines.GoFirst(); !lines.AtEnd(); lines.GoNext())
      read.push_back(lines.CurrentString().str());
    const std::size_t head = spell.reversible ? 5 : 4;
    FUZZ_CHECK(read.size() == head + spell.attributes.size() + 1 + spell.body.size() + 2);
    FUZZ_CHECK(read[head + spell.attributes.size()].empty());
    for (std::size_t b = 0; b < spell.body.size(); ++b)
      FUZZ_CHECK(read[head + spell.attributes.size() + 1 + b] == spell.body[b]);
    FUZZ_CHECK(read[read.size() - 1].empty() && read[read.size() - 2].empty());
  }
  list.TakeStatus();
  std::filesystem::remove_all(dir, ec);

  // Asking for one class keeps some of the same spells, in the same order,
  // and counts the others as left out; what is skipped stays the same.
  Cp437Encoder again;
  const SpellDocument wizards = ReadSpellDocument(text, again, ReadOptions{{"wizard"}});
  FUZZ_CHECK(wizards.skipped == outcome.document.skipped);
  FUZZ_CHECK(wizards.spells.size() + static_cast<std::size_t>(wizards.left_out) == spells.size());
  std::size_t next = 0;
  for (const ImportedSpell& kept : wizards.spells) {
    while (next < spells.size() && spells[next].position != kept.position) ++next;
    FUZZ_CHECK(next < spells.size());
    FUZZ_CHECK(spells[next].name == kept.name && spells[next].body == kept.body);
  }
  return 0;
}
