#include "catalogue/spell_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/text_utils.h"
#include "catalogue/spell_text_walk.h"

namespace grimwell {
namespace {

// Returns an attribute line, "Name: value", with its name emphasised; a line
// without a colon follows an empty emphasis whole.
ShortString AttributeLine(const ShortString& line) {
  const std::int16_t colon = CharPos(':', line, 1);
  const ShortString on(kAttributeOn);
  const ShortString off(kAttributeOff);
  if (colon > static_cast<std::int16_t>(line.size())) return on + off + line;
  const std::size_t before = static_cast<std::size_t>(colon - 1);
  return on + line.Copy(1, before) + off + line.Copy(before + 1, ShortString::kMax);
}

// DOS text in memory, read by the rules of TextReader (text_reader.h) as far
// as the bytes go: the lines of a walk of an entry, each a run of bytes up
// to its line end (not cut at 255: the walk asks only whether it is empty).
// A step is false when the bytes run out before it can be answered and do
// not end the file.
class LinesInMemory {
 public:
  using Line = std::span<const std::uint8_t>;

  LinesInMemory(std::span<const std::uint8_t> bytes, bool at_end)
      : start_(bytes.data()),
        p_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        at_end_(at_end) {}

  bool AtEnd(bool& end) const {
    if (p_ == end_) {
      end = true;
      return at_end_;
    }
    end = *p_ == platform::kDosEndOfFile;
    return true;
  }
  bool Read(Line& line) {
    const std::uint8_t* stop = platform::LineStop(p_, end_);
    line = Line(p_, stop);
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

// The lines of a walk of an entry read from an open text file. Reads from a
// file whose position could not be set fail.
class LinesOfFile {
 public:
  using Line = ShortString;

  LinesOfFile(platform::TextReader& file, bool positioned) : file_(file), positioned_(positioned) {}
  bool AtEnd(bool& end) {
    end = file_.Eof();
    return true;
  }
  bool Read(Line& line) { return positioned_ && file_.ReadLine(line); }

 private:
  platform::TextReader& file_;
  bool positioned_;
};

// What the extent learns of a walk: where the body starts and how many
// lines the formatter would append from the file.
class Measuring {
 public:
  explicit Measuring(const LinesInMemory& lines) : lines_(lines) {}
  bool Heading(bool) {
    body_ = lines_.Offset();
    return true;
  }
  bool Attribute(const LinesInMemory::Line&) {
    body_ = lines_.Offset();
    ++count_;
    return true;
  }
  bool Body(const LinesInMemory::Line&) {
    ++count_;
    return true;
  }
  std::size_t BodyStart() const { return body_; }
  int Count() const { return count_; }

 private:
  const LinesInMemory& lines_;
  std::size_t body_ = 0;
  int count_ = 0;
};

// Appends a line; false when the list reported a status.
bool Append(StringList& lines, const ShortString& line) {
  lines.AddString(line);
  return lines.ReadStatus() == ListStatus::kOk;
}

// The formatter's part of a walk: the lines it appends for the file's
// lines; a step is false when the list refused a line.
class Formatting {
 public:
  Formatting(StringList& lines, std::uint8_t level) : lines_(lines), level_(level) {}
  // Appends the empty line after the lines of the record, and the level
  // line when the header lines could be read.
  bool Heading(bool read) {
    return Append(lines_, "") && (!read || Append(lines_, LevelLine(level_)));
  }
  bool Attribute(const ShortString& line) {
    return Append(lines_, line.empty() ? line : AttributeLine(line));
  }
  bool Body(const ShortString& line) { return Append(lines_, line); }

 private:
  StringList& lines_;
  std::uint8_t level_;
};

}  // namespace

const std::array<const char*, kSpellTextFileCount> kSpellTextFile = {
    "LEV_0.TXT", "LEV_1.TXT", "LEV_2.TXT", "LEV_3.TXT",  "LEV_4.TXT", "LEV_5.TXT", "LEV_6.TXT",
    "LEV_7.TXT", "LEV_8.TXT", "LEV_9.TXT", "LEV_10.TXT", "PR_1.TXT",  "PR_2.TXT",  "PR_3.TXT",
    "PR_4.TXT",  "PR_5.TXT",  "PR_6.TXT",  "PR_7.TXT",   "PR_8.TXT",
};

std::size_t PutSchoolLine(SchoolSet set, std::span<char> out) {
  std::size_t at = 0;
  const auto put = [&](std::string_view text) {
    const std::size_t n = std::min(text.size(), out.size() - at);
    std::memcpy(out.data() + at, text.data(), n);
    at += n;
  };
  constexpr SchoolSet kSchoolBits = (SchoolSet{1} << kSchoolCount) - 1;
  for (SchoolSet bits = set & kSchoolBits; bits != 0 && at < out.size(); bits &= bits - 1) {
    if (at != 0) put(" / ");
    put(kSchoolName[static_cast<std::size_t>(std::countr_zero(bits))]);
  }
  return at;
}

ShortString SchoolLine(SchoolSet set) {
  // Every name with its " / " fits the 255 characters: 200 at most.
  char line[ShortString::kMax];
  return ShortString(std::string_view(line, PutSchoolLine(set, line)));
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

bool SpellTexts::Open(std::uint8_t text_file, platform::TextReader& file) const {
  if (text_file >= kSpellTextFileCount) return false;
  const ShortString path = ShortString(dir_) + kSpellTextFile[text_file];
  return file.Open(path.view());
}

SpellTextEnd FormatSpellText(const SpellTexts& texts, const SpellRecord& spell, StringList& lines) {
  platform::TextReader file;
  if (!texts.Open(spell, file)) return SpellTextEnd::kUnreadable;
  return FormatSpellTextFrom(file, spell, lines);
}

platform::TextReader* SpellTextFiles::For(std::uint8_t text_file) {
  if (text_file >= kSpellTextFileCount) return nullptr;
  platform::TextReader& file = files_[text_file];
  if (!file.IsOpen() && !texts_.Open(text_file, file)) return nullptr;
  return &file;
}

bool SpellTextExtent(std::span<const std::uint8_t> bytes, bool at_end, bool reversible,
                     SpellTextSpan& span) {
  LinesInMemory lines(bytes, at_end);
  Measuring measure(lines);
  if (WalkSpellText(lines, reversible, measure) != WalkEnd::kWhole) return false;
  span.length = lines.Offset();
  span.body = measure.BodyStart();
  span.lines = measure.Count();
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
  LinesOfFile file_lines(file, positioned);
  Formatting formatting(lines, spell.level);
  switch (WalkSpellText(file_lines, reversible, formatting)) {
    case WalkEnd::kWhole:
      return SpellTextEnd::kWhole;
    case WalkEnd::kUnreadable:
      return SpellTextEnd::kUnreadable;
    case WalkEnd::kStopped:
      break;
  }
  return SpellTextEnd::kListRefused;
}

}  // namespace grimwell
