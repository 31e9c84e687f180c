#include "catalogue/spell_text.h"

#include "base/text_utils.h"

namespace grimwell {
namespace {

// An attribute line, "Name: value", with its name emphasised; a line without
// a colon follows an empty emphasis whole.
ShortString AttributeLine(const ShortString& line) {
  const std::int16_t colon = CharPos(':', line, 1);
  const ShortString on(kAttributeOn);
  const ShortString off(kAttributeOff);
  if (colon > static_cast<std::int16_t>(line.size())) return on + off + line;
  const std::size_t before = static_cast<std::size_t>(colon - 1);
  return on + line.Copy(1, before) + off + line.Copy(before + 1, ShortString::kMax);
}

// DOS text in memory, walked by the rules of TextReader (text_reader.h): what
// SpellTextExtent needs of them. Each step is false when the bytes run out
// before it can be answered.
class TextWalk {
 public:
  TextWalk(std::span<const std::uint8_t> bytes, bool at_end)
      : start_(bytes.data()),
        p_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        at_end_(at_end) {}

  bool Eof(bool& eof) const {
    if (p_ == end_) {
      eof = true;
      return at_end_;
    }
    eof = *p_ == platform::kDosEndOfFile;
    return true;
  }
  // TextReader::ReadLine, with empty telling whether the line was.
  bool SkipLine(bool& empty) {
    const std::uint8_t* stop = platform::LineStop(p_, end_);
    empty = stop == p_;
    if (stop == end_) {
      p_ = end_;
      return at_end_;
    }
    if (*stop == platform::kDosEndOfFile) {  // never consumed
      p_ = stop;
      return true;
    }
    p_ = stop + 1;
    if (*stop == '\r') {
      if (p_ == end_) return at_end_;
      if (*p_ == '\n') ++p_;
    }
    return true;
  }
  std::size_t Offset() const { return static_cast<std::size_t>(p_ - start_); }

 private:
  const std::uint8_t* start_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool at_end_;
};

// Appends a line; false when the list reported a status.
bool Append(StringList& lines, const ShortString& line) {
  lines.AddString(line);
  return lines.ReadStatus() == ListStatus::kOk;
}

}  // namespace

const std::array<const char*, kSpellTextFileCount> kSpellTextFile = {
    "LEV_0.TXT", "LEV_1.TXT", "LEV_2.TXT", "LEV_3.TXT",  "LEV_4.TXT", "LEV_5.TXT", "LEV_6.TXT",
    "LEV_7.TXT", "LEV_8.TXT", "LEV_9.TXT", "LEV_10.TXT", "PR_1.TXT",  "PR_2.TXT",  "PR_3.TXT",
    "PR_4.TXT",  "PR_5.TXT",  "PR_6.TXT",  "PR_7.TXT",   "PR_8.TXT",
};

ShortString SchoolLine(SchoolSet set) {
  ShortString line;
  for (std::uint8_t bit = 0; bit < kSchoolCount; ++bit) {
    if (SchoolSetContains(set, bit)) {
      line += kSchoolName[bit];
      line += " / ";
    }
  }
  if (line.size() > 3) line.SetLength(line.size() - 3);
  return line;
}

ShortString TitleLine(const SpellRecord& spell) {
  ShortString title("~E+~~C~** ");
  const BasicShortString<kSpellNameMax> name_text = spell.Name();
  const std::string_view name = name_text.view();
  // (min: the name never exceeds its maximum; said again for the compiler)
  title += std::string_view(name.data(), std::min<std::size_t>(name.size(), kSpellNameMax));
  title += " **~E-~~L~";
  return title;
}

ShortString SchoolsLine(SchoolSet set) {
  return "~E+~~C~" + SchoolLine(set) + "~E-~~L~";
}

ShortString LevelLine(std::uint8_t level) {
  return "~E+~Level~E-~: " + IntToStr(level);
}

bool TextSeek(platform::TextReader& reader, std::uint32_t offset) {
  if (!reader.IsOpen()) return false;
  return reader.Seek(offset);
}

bool SpellTexts::Open(const SpellRecord& spell, platform::TextReader& file) const {
  if (spell.text_file >= kSpellTextFileCount) return false;
  const ShortString path = ShortString(dir_) + kSpellTextFile[spell.text_file];
  return file.Open(path.view());
}

SpellTextEnd SpellTexts::Format(const SpellRecord& spell, StringList& lines) const {
  platform::TextReader file;
  if (!Open(spell, file)) return SpellTextEnd::kUnreadable;
  return FormatSpellTextFrom(file, spell, lines);
}

bool SpellTextExtent(std::span<const std::uint8_t> bytes, bool at_end, bool reversible,
                     SpellTextSpan& span) {
  TextWalk walk(bytes, at_end);
  bool empty = false;
  bool eof = false;
  int lines = 0;
  // The header line, and the line after it for a reversible spell.
  if (!walk.SkipLine(empty) || (reversible && !walk.SkipLine(empty))) return false;
  // Attribute lines, up to and with the first empty line.
  bool last_empty = false;
  for (;;) {
    if (!walk.Eof(eof)) return false;
    if (eof || last_empty) break;
    if (!walk.SkipLine(empty)) return false;
    last_empty = empty;
    ++lines;
  }
  // Body lines, up to and with two empty lines in a row.
  const std::size_t body = walk.Offset();
  int empties = 0;
  for (;;) {
    if (!walk.Eof(eof)) return false;
    if (eof || empties >= 2) break;
    if (!walk.SkipLine(empty)) return false;
    empties = empty ? empties + 1 : 0;
    ++lines;
  }
  span.length = walk.Offset();
  span.body = body;
  span.lines = lines;
  return true;
}

SpellTextEnd FormatSpellTextFrom(platform::TextReader& file, const SpellRecord& spell,
                                 StringList& lines) {
  // A failed seek leaves the reading pending on an error: the first read fails.
  const bool positioned = TextSeek(file, spell.text_position);

  const bool reversible = spell.IsReversible();
  if (!Append(lines, TitleLine(spell)) || !Append(lines, SchoolsLine(spell.schools)) ||
      (reversible && !Append(lines, kReversibleLine))) {
    return SpellTextEnd::kListRefused;
  }

  // The header line, and for a reversible spell the line after it, come
  // from the record instead.
  ShortString line;
  bool read_ok = positioned && file.ReadLine(line);
  if (read_ok && reversible) read_ok = file.ReadLine(line);
  if (!Append(lines, "")) return SpellTextEnd::kListRefused;
  if (!read_ok) return SpellTextEnd::kUnreadable;
  if (!Append(lines, LevelLine(spell.level))) return SpellTextEnd::kListRefused;

  // Attribute lines, up to and with the first empty line.
  bool last_empty = false;
  while (!file.Eof() && !last_empty) {
    if (!file.ReadLine(line)) return SpellTextEnd::kUnreadable;
    last_empty = line.empty();
    if (!Append(lines, last_empty ? line : AttributeLine(line))) return SpellTextEnd::kListRefused;
  }

  // Body lines, up to and with two empty lines in a row.
  int empties = 0;
  while (!file.Eof() && empties < 2) {
    if (!file.ReadLine(line)) return SpellTextEnd::kUnreadable;
    empties = line.empty() ? empties + 1 : 0;
    if (!Append(lines, line)) return SpellTextEnd::kListRefused;
  }
  return SpellTextEnd::kWhole;
}

}  // namespace grimwell
