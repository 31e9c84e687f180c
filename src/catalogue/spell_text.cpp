#include "catalogue/spell_text.h"

#include "config/settings.h"
#include "shell/text_utils.h"

namespace grimwell {
namespace {

// An attribute line, "Name: value", with its name emphasised; a line without
// a colon follows an empty emphasis whole.
ShortString AttributeLine(const ShortString& line) {
  const std::int16_t colon = CharPos(':', line, 1);
  if (colon > static_cast<std::int16_t>(line.size())) return "~E+~~E-~" + line;
  const std::size_t before = static_cast<std::size_t>(colon - 1);
  return "~E+~" + line.Copy(1, before) + "~E-~" + line.Copy(before + 1, 255);
}

// Appends a line; false when the list reported a status.
bool Append(StringList& lines, const ShortString& line) {
  lines.AddString(line);
  return lines.ReadStatus() == kListOk;
}

}  // namespace

const std::array<const char*, kSpellTextFileCount> SpellTextFile = {
    "LEV_0.TXT", "LEV_1.TXT", "LEV_2.TXT", "LEV_3.TXT",  "LEV_4.TXT", "LEV_5.TXT", "LEV_6.TXT",
    "LEV_7.TXT", "LEV_8.TXT", "LEV_9.TXT", "LEV_10.TXT", "PR_1.TXT",  "PR_2.TXT",  "PR_3.TXT",
    "PR_4.TXT",  "PR_5.TXT",  "PR_6.TXT",  "PR_7.TXT",   "PR_8.TXT",
};

ShortString SchoolLine(SchoolSet set) {
  ShortString line;
  for (std::uint8_t bit = 0; bit < kSchoolCount; ++bit) {
    if (SchoolSetContains(set, bit)) {
      line += SchoolName[bit];
      line += " / ";
    }
  }
  if (line.size() > 3) line.SetLength(line.size() - 3);
  return line;
}

bool TextSeek(platform::TextReader& reader, std::uint32_t offset) {
  if (!reader.IsOpen()) return false;
  return reader.Seek(offset);
}

bool OpenSpellText(const SpellRecord& spell, platform::TextReader& file) {
  if (spell.TextFile >= kSpellTextFileCount) return false;
  const ShortString path = TheSettings().SpellsDir + SpellTextFile[spell.TextFile];
  return file.Open(path.view());
}

void FormatSpellText(const SpellRecord& spell, StringList& lines, bool& OpenFailed,
                     bool& ReadFailed) {
  platform::TextReader file;
  if (!OpenSpellText(spell, file)) {
    OpenFailed = true;
    return;
  }
  FormatSpellTextFrom(file, spell, lines, OpenFailed, ReadFailed);
}

void FormatSpellTextFrom(platform::TextReader& file, const SpellRecord& spell, StringList& lines,
                         bool& FileFailed, bool& ReadFailed) {
  FileFailed = false;
  ReadFailed = false;
  // A failed seek leaves the reading pending on an error: the first read fails.
  const bool positioned = TextSeek(file, spell.TextPosition);

  const bool reversible = spell.IsReversible();
  ShortString title("~E+~~C~** ");
  title += spell.Name().view();
  title += " **~E-~~L~";
  if (!Append(lines, title) || !Append(lines, "~E+~~C~" + SchoolLine(spell.Schools) + "~E-~~L~") ||
      (reversible && !Append(lines, "~I+~* Reversible *~I-~"))) {
    ReadFailed = true;
    return;
  }

  // The header line, and for a reversible spell the line after it, come
  // from the record instead.
  ShortString line;
  bool read_ok = positioned && file.ReadLine(line);
  if (read_ok && reversible) read_ok = file.ReadLine(line);
  if (!Append(lines, "")) {
    ReadFailed = true;
    return;
  }
  if (!read_ok) {
    FileFailed = true;
    return;
  }
  if (!Append(lines, "~E+~Level~E-~: " + IntToStr(spell.Level))) {
    ReadFailed = true;
    return;
  }

  // Attribute lines, up to and with the first empty line.
  bool last_empty = false;
  while (!file.Eof() && !last_empty) {
    if (!file.ReadLine(line)) {
      FileFailed = true;
      return;
    }
    last_empty = line.empty();
    if (!Append(lines, last_empty ? line : AttributeLine(line))) {
      ReadFailed = true;
      return;
    }
  }

  // Body lines, up to and with two empty lines in a row.
  int empties = 0;
  while (!file.Eof() && empties < 2) {
    if (!file.ReadLine(line)) {
      FileFailed = true;
      return;
    }
    empties = line.empty() ? empties + 1 : 0;
    if (!Append(lines, line)) {
      ReadFailed = true;
      return;
    }
  }
}

}  // namespace grimwell
