// Spell text files and the spell formatter: a spell's full description is
// read from its text file, starting at the byte its record names, and turned
// into markup lines for the text viewer or the printer.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/short_string.h"
#include "catalogue/spell_record.h"
#include "lists/string_list.h"
#include "platform/text_reader.h"

namespace grimwell {

inline constexpr int kSpellTextFileCount = 19;

// The file names of the text-file numbers 0..18, found in the spells
// directory: LEV_0.TXT .. LEV_10.TXT, then PR_1.TXT .. PR_8.TXT.
extern const std::array<const char*, kSpellTextFileCount> kSpellTextFile;

// How a spell's text came out.
enum class SpellTextEnd {
  kWhole,        // every line of it appended
  kUnreadable,   // the file could not be opened, or reading it failed (an
                 // I/O error, a position that cannot be set): the text cannot
                 // be had, and callers say so as for a missing file
  kListRefused,  // the list refused a line
};

// The spell text files of one spells directory.
class SpellTexts {
 public:
  // Reads the files of the current directory.
  SpellTexts() = default;
  // Reads the files of the spells directory dir: the text their names are
  // prefixed with ("" for the current directory, else ending in a
  // separator, as SPELL.INI's SPELLS gives it).
  explicit SpellTexts(const BasicShortString<80>& dir) : dir_(dir) {}

  // Opens the text file of the spell's text-file number; false when it
  // cannot be opened (or the number names no file).
  bool Open(const SpellRecord& spell, platform::TextReader& file) const {
    return Open(spell.text_file, file);
  }
  bool Open(std::uint8_t text_file, platform::TextReader& file) const;

 private:
  BasicShortString<80> dir_;
};

// Appends the formatted description of spell to lines (callers pass an
// empty list):
//   "~E+~~C~** <name> **~E-~~L~"
//   "~E+~~C~<school line>~E-~~L~"
//   "~I+~* Reversible *~I-~"            (reversible spells only)
//   ""
//   "~E+~Level~E-~: <level>"
//   the attribute lines, "~E+~<name>~E-~:<value>", and the empty line after them
//   the body lines as read, up to and with two empty lines, or to the end
// The file is the one texts.Open opens. Nothing is appended when it cannot
// be opened; the lines appended before any other failure stay.
[[nodiscard]] SpellTextEnd FormatSpellText(const SpellTexts& texts, const SpellRecord& spell,
                                           StringList& lines);

// The spell text files of a run over many spells: each is opened the first
// time a spell needs it and stays open to the end of the run, so spells that
// follow one another in a file are read on from the same buffer.
class SpellTextFiles {
 public:
  explicit SpellTextFiles(const SpellTexts& texts) : texts_(texts) {}

  // Returns the open file of the spell's text-file number, opening it the
  // first time; null when it cannot be opened (or the number names no file).
  platform::TextReader* For(const SpellRecord& spell) { return For(spell.text_file); }
  platform::TextReader* For(std::uint8_t text_file);

 private:
  const SpellTexts& texts_;
  std::array<platform::TextReader, kSpellTextFileCount> files_;
};

// Does what FormatSpellText does, on a text file the caller already holds
// open (the spell's own file, from SpellTexts::Open): the reading starts at
// the spell's byte and the file stays open, so a caller walking many spells
// of one file opens it once.
[[nodiscard]] SpellTextEnd FormatSpellTextFrom(platform::TextReader& file, const SpellRecord& spell,
                                               StringList& lines);

// Returns the names of the schools in bits 0..15 of set, lowest bit first,
// joined by " / "; empty for no school.
ShortString SchoolLine(SchoolSet set);
// Writes SchoolLine(set) to out, as much of it as out has room for; how
// many characters it wrote.
std::size_t PutSchoolLine(SchoolSet set, std::span<char> out);

// TitleLine, SchoolsLine and LevelLine return the lines of a description
// that come from the record, as the formatter appends them: the name line,
// the school line, the reversible line (kReversibleLine) and the level line.
ShortString TitleLine(const SpellRecord& spell);
ShortString SchoolsLine(SchoolSet set);
inline constexpr const char* kReversibleLine = "~I+~* Reversible *~I-~";
ShortString LevelLine(std::uint8_t level);
// The markup an attribute line gets around its name: every other byte of
// the lines read from the text file comes from the file.
inline constexpr const char* kAttributeOn = "~E+~";
inline constexpr const char* kAttributeOff = "~E-~";

// SpellTextExtent finds where the formatter's reading of a description
// would end in the text file's bytes from the spell's byte on (at_end when
// they run to the end of the file), by the same line rules and the same
// loops as FormatSpellTextFrom, with nothing copied. It returns false when
// the bytes end before the description does and are not the end of the
// file: nothing is answered.
struct SpellTextSpan {
  std::size_t length = 0;  // the bytes read: every line appended lies in them
  std::size_t body = 0;    // where the body lines start, appended as read
  int lines = 0;           // the lines appended from the file
};
bool SpellTextExtent(std::span<const std::uint8_t> bytes, bool at_end, bool reversible,
                     SpellTextSpan& span);

// Moves the read position of an open text file to a byte offset from its
// start (within the buffered bytes only the buffer index moves). False when
// the file is not open for reading or the position cannot be set.
bool TextSeek(platform::TextReader& reader, std::uint32_t offset);

}  // namespace grimwell
