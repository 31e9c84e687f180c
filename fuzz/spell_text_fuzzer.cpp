// Spell text files of arbitrary bytes: the DOS text reader line by line and
// from arbitrary offsets, and FormatSpellText at an arbitrary offset with any
// record fields (name, level, schools, reversible byte, text-file number).
//
// Input: the record's fields and the reader's seek points come first (from
// the end of the input), the text file is the rest.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"
#include "fuzz_support.h"
#include "lists/string_list.h"
#include "pc/memory.h"
#include "platform/text_reader.h"

using namespace grimwell;
using grimwell::fuzz::WriteScratchFile;

namespace {

std::vector<std::string> Lines(StringList& list) {
  std::vector<std::string> out;
  for (list.GoFirst(); !list.AtEnd(); list.GoNext()) out.push_back(list.CurrentString().str());
  list.ReadStatus();
  return out;
}

// Reads the whole file line by line from offset: every line is at most 255
// characters, the position only moves forwards, and the reading ends.
void ReadAllFrom(const std::string& text, std::int64_t offset) {
  platform::TextReader reader;
  FUZZ_CHECK(reader.Open("LEV_1.TXT"));
  const bool seek_ok = reader.Seek(offset);
  FUZZ_CHECK(seek_ok == (offset >= 0));
  if (!seek_ok) return;
  FUZZ_CHECK(reader.Position() == offset);
  std::int64_t last = reader.Position();
  std::size_t reads = 0;
  while (!reader.Eof()) {
    ShortString line;
    FUZZ_CHECK(reader.ReadLine(line));
    FUZZ_CHECK(line.size() <= 255);
    FUZZ_CHECK(reader.Position() > last);  // every line consumes at least one byte
    last = reader.Position();
    FUZZ_CHECK(++reads <= text.size() + 1);
  }
  // At the end: past the bytes, or on the end-of-file mark.
  const std::int64_t size = static_cast<std::int64_t>(text.size());
  FUZZ_CHECK(reader.Position() >= size ||
             static_cast<unsigned char>(text[static_cast<std::size_t>(reader.Position())]) == 26);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchDirectory here;
  FuzzedDataProvider in(data, size);
  std::uint8_t bytes[kSpellRecordSize] = {};
  bytes[0] = in.ConsumeIntegral<std::uint8_t>();  // name length, 0..255
  for (int i = 1; i <= kSpellNameMax; i += 8) {
    const std::uint64_t chunk = in.ConsumeIntegral<std::uint64_t>();
    for (int k = 0; k < 8 && i + k <= kSpellNameMax; ++k) {
      bytes[i + k] = static_cast<std::uint8_t>(chunk >> (8 * k));
    }
  }
  SpellRecord spell = SpellRecord::FromBytes(bytes);
  spell.level = in.ConsumeIntegral<std::uint8_t>();
  spell.schools = in.ConsumeIntegral<std::uint32_t>();
  spell.reversible = in.ConsumeIntegral<std::uint8_t>();
  // Mostly a file of the table (the text of this input), sometimes any byte.
  const std::uint8_t file_choice = in.ConsumeIntegral<std::uint8_t>();
  spell.text_file = (file_choice & 0x80) ? file_choice : file_choice % kSpellTextFileCount;
  const std::uint32_t raw_offset = in.ConsumeIntegral<std::uint32_t>();
  const std::uint32_t seek_a = in.ConsumeIntegral<std::uint32_t>();
  const bool small_budget = in.ConsumeBool();
  const std::uint16_t budget = in.ConsumeIntegral<std::uint16_t>();
  const std::string text = in.ConsumeRemainingBytesAsString();

  // Mostly inside the text (or just past it), sometimes anywhere.
  const std::uint32_t span = static_cast<std::uint32_t>(text.size()) + 2;
  spell.text_position = (raw_offset & 1) ? raw_offset : (raw_offset >> 1) % span;

  pc::TheMemory() = pc::Memory();
  if (spell.text_file < kSpellTextFileCount)
    WriteScratchFile(kSpellTextFile[spell.text_file], text);
  WriteScratchFile("LEV_1.TXT", text);

  ReadAllFrom(text, 0);
  ReadAllFrom(text, seek_a % span);
  ReadAllFrom(text, spell.text_position);

  if (small_budget) pc::TheMemory().SetBudget(budget % 4096);
  {
    StringList lines;
    const SpellTextEnd end = FormatSpellText(SpellTexts(), spell, lines);
    const bool open_failed = end == SpellTextEnd::kUnreadable;
    const bool read_failed = end == SpellTextEnd::kListRefused;
    FUZZ_CHECK(open_failed == (spell.text_file >= kSpellTextFileCount));
    const std::vector<std::string> got = Lines(lines);
    if (!open_failed) {
      if (!small_budget) {
        const std::size_t heading = spell.IsReversible() ? 3 : 2;
        FUZZ_CHECK(got.size() >= heading + 2);
        FUZZ_CHECK(!read_failed);
        ShortString title("~E+~~C~** ");
        title += spell.Name().view();
        title += " **~E-~~L~";
        FUZZ_CHECK(got[0] == title.str());
        FUZZ_CHECK(got[1] == ("~E+~~C~" + SchoolLine(spell.schools) + "~E-~~L~").str());
        FUZZ_CHECK(got[heading].empty());
        // Past the end of the file the description is the heading alone.
        if (spell.text_position >= text.size()) FUZZ_CHECK(got.size() == heading + 2);
      }
      for (const std::string& line : got) FUZZ_CHECK(line.size() <= 255);
      // Never more lines than the file has, plus the heading.
      FUZZ_CHECK(got.size() <= text.size() + 6);

      // The same description from a file the caller holds open, read twice
      // from one reader: the result does not depend on what was read before.
      if (!small_budget) {
        platform::TextReader file;
        FUZZ_CHECK(SpellTexts().Open(spell, file));
        for (int pass = 0; pass < 2; ++pass) {
          StringList again;
          FUZZ_CHECK(FormatSpellTextFrom(file, spell, again) == SpellTextEnd::kWhole);
          FUZZ_CHECK(Lines(again) == got);
        }
      }
    } else {
      FUZZ_CHECK(got.empty());
    }
  }
  FUZZ_CHECK(pc::TheMemory().Used() == 0);
  return 0;
}
