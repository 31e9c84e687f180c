// The keyword grep on arbitrary typed keywords and description lines:
// ParseKeywords keeps what it promises of every keyword, TextHasKeyword
// agrees with a plain search of the upper-cased lines, and GrepSpells (which
// skips formatting a spell whose text cannot hold a keyword) tags exactly
// the spells whose formatted description holds one, over the same bytes
// taken as a spell text file, in the order they were added and once
// sorted by name.
//
// Input: the typed text first (up to a backslash and another character),
// then the lines, one per LF. The lines are also the bytes of LEV_0.TXT,
// with spells at the start of the first lines and in the middle, their
// level, schools and reversible mark taken from the bytes there.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/spell_list.h"
#include "catalogue/spell_text.h"
#include "commands/grep_control.h"
#include "fuzz_support.h"
#include "lists/string_list.h"

using namespace grimwell;

namespace {

std::string UpperAZ(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string typed = in.ConsumeRandomLengthString(300);
  const std::string rest = in.ConsumeRemainingBytesAsString();

  StringList keywords;
  FUZZ_CHECK(ParseKeywords(ShortString(typed), keywords));
  std::vector<std::string> words;
  for (keywords.GoFirst(); !keywords.AtEnd(); keywords.GoNext()) {
    const std::string k = keywords.CurrentString().str();
    FUZZ_CHECK(!k.empty());
    const auto first = static_cast<unsigned char>(k[0]);
    FUZZ_CHECK(first >= 49 && first <= 121);
    FUZZ_CHECK(k.back() != ' ');
    FUZZ_CHECK(k.find(',') == std::string::npos);
    FUZZ_CHECK(k == UpperAZ(k));
    words.push_back(k);
  }
  keywords.TakeStatus();
  // Every keyword stands in the typed text (upper-cased) in the order typed.
  const std::string typed_up = UpperAZ(ShortString(typed).str());
  std::size_t from = 0;
  for (const std::string& k : words) {
    const auto at = typed_up.find(k, from);
    FUZZ_CHECK(at != std::string::npos);
    from = at + k.size();
  }

  StringList lines;
  std::vector<std::string> kept;
  std::size_t start = 0;
  while (start <= rest.size()) {
    auto end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    const ShortString line(std::string_view(rest).substr(start, end - start));
    lines.AddString(line);
    kept.push_back(line.str());
    start = end + 1;
  }
  lines.TakeStatus();

  bool expected = false;
  for (const std::string& line : kept) {
    const std::string up = UpperAZ(line);
    for (const std::string& k : words) expected = expected || up.find(k) != std::string::npos;
  }
  FUZZ_CHECK(TextHasKeyword(lines, keywords) == expected);
  // The lines themselves are left as they were.
  std::size_t i = 0;
  for (lines.GoFirst(); !lines.AtEnd(); lines.GoNext(), ++i) {
    FUZZ_CHECK(lines.CurrentString().str() == kept[i]);
  }

  if (words.empty()) return 0;
  fuzz::InScratchDirectory in_scratch;
  fuzz::WriteScratchFile("LEV_0.TXT", rest);
  BasicShortString<80> spells_dir;
  spells_dir.Assign(fuzz::ScratchDirectory());
  const SpellTexts texts(spells_dir);
  std::vector<std::uint32_t> starts = {0, static_cast<std::uint32_t>(rest.size() / 2),
                                       static_cast<std::uint32_t>(rest.size())};
  for (std::size_t at = 0; at < rest.size() && starts.size() < 12; ++at) {
    if (rest[at] == '\n' || rest[at] == '\r') starts.push_back(static_cast<std::uint32_t>(at + 1));
  }
  SpellList catalogue;
  std::vector<SpellRecord> records;
  for (std::uint32_t at : starts) {
    auto byte = [&](std::size_t k) {
      return rest.empty() ? 0u : static_cast<unsigned char>(rest[(at + k) % rest.size()]);
    };
    SpellRecord rec;
    rec.SetName(std::string_view(typed).substr(0, byte(0) % 20));
    rec.level = static_cast<std::uint8_t>(byte(1));
    rec.schools = byte(2) | byte(3) << 8;
    rec.reversible = static_cast<std::uint8_t>(byte(4) % 2);
    rec.text_position = at;
    records.push_back(rec);
    catalogue.AddRecord(rec);
  }
  catalogue.TakeStatus();
  std::vector<bool> want;
  for (const SpellRecord& rec : records) {
    StringList text;
    FUZZ_CHECK(FormatSpellText(texts, rec, text) == SpellTextEnd::kWhole);
    want.push_back(TextHasKeyword(text, keywords));
  }
  FUZZ_CHECK(GrepSpells(catalogue, keywords, texts) != GrepEnd::kFailed);
  i = 0;
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext(), ++i) {
    FUZZ_CHECK(catalogue.IsTagged() == want[i]);
  }
  // Again once sorted by name, as the user sorts it: the spells then jump
  // about their text file.
  catalogue.Sort(kSortByName, true);
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext()) catalogue.ClearTag();
  catalogue.TakeStatus();
  FUZZ_CHECK(GrepSpells(catalogue, keywords, texts) != GrepEnd::kFailed);
  for (catalogue.GoFirst(); !catalogue.AtEnd(); catalogue.GoNext()) {
    StringList text;
    FUZZ_CHECK(FormatSpellText(texts, catalogue.CurrentSpell(), text) == SpellTextEnd::kWhole);
    FUZZ_CHECK(catalogue.IsTagged() == TextHasKeyword(text, keywords));
  }
  return 0;
}
