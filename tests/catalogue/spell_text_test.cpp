/*
 * Formats spell records into marked-up lines and compares them with expected lists, using text
 * files written to a temporary directory. The record's file number picks the file and its
 * text_position the byte where the entry starts. The heading lines are built from the record; the
 * attribute lines, up to the first empty line, and the body come from the file. Further tests
 * cover files that do not open, positions past the end, a list that runs out of memory and reads
 * that fail midway, where the lines made so far are kept. The last test checks the seek by itself.
 */
#include "catalogue/spell_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/memory.h"
#include "support/failing_read.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::TempDir;
using testing::VirtualMachineTest;

// A spells directory of its own for each test, whose texts are texts_.
class SpellTextTest : public VirtualMachineTest {
 protected:
  // The spell texts of the directory dir.
  static SpellTexts TextsOf(const std::string& dir) {
    BasicShortString<80> name;
    name.Assign(dir);
    return SpellTexts(name);
  }

  // Formats the spell and returns its lines.
  std::vector<std::string> Format(const SpellRecord& spell) {
    StringList list;
    const SpellTextEnd end = FormatSpellText(texts_, spell, list);
    // open_failed_ stands for kUnreadable, which a read error in the middle of the text gives as
    // well, and read_failed_ for kListRefused, when the list had no room. Both describe the latest
    // call only.
    open_failed_ = end == SpellTextEnd::kUnreadable;
    read_failed_ = end == SpellTextEnd::kListRefused;
    std::vector<std::string> out;
    for (list.GoFirst(); !list.AtEnd(); list.GoNext()) out.push_back(list.CurrentString().str());
    return out;
  }

  // dir_ must be declared before texts_: members are initialised in order of declaration, and
  // texts_ reads dir_.Path().
  TempDir dir_;
  SpellTexts texts_ = TextsOf(dir_.Path().string() + "/");
  bool open_failed_ = false;
  bool read_failed_ = false;
};

SpellRecord Spell(std::string_view name, std::uint8_t level, std::uint8_t file,
                  std::uint32_t position, SchoolSet schools = 0, bool reversible = false) {
  SpellRecord r;
  r.SetName(name);
  r.level = level;
  r.text_file = file;
  r.text_position = position;
  r.schools = schools;
  r.reversible = reversible ? 1 : 0;
  return r;
}

// Puts the wanted entry at a byte other than 0: with their CR LF pairs these lines take 48 bytes.
const std::string kBefore =
    "Other Spell (Evocation)\r\n"
    "Range: 1\r\n"
    "\r\n"
    "Body.\r\n"
    "\r\n"
    "\r\n";
const std::string kEntry =
    "Magic Missile (Evocation)\r\n"
    "Range: 10 yards\r\n"
    "Duration: 1 turn\r\n"
    "\r\n"
    "Body line one.\r\n"
    "Body line two.\r\n"
    "\r\n"
    "\r\n";
// Follows the entry's two closing empty lines, so if any of it turns up in the result, reading ran
// past the end.
const std::string kAfter =
    "Next Spell (Charm)\r\n"
    "Saving Throw: None\r\n";

// The title and school lines are made from the record's name and school bits; the entry's own
// header line is passed over and does not appear.
const std::vector<std::string> kElevenLines = {
    "~E+~~C~** Magic Missile **~E-~~L~",
    "~E+~~C~EVOCATION~E-~~L~",
    "",
    "~E+~Level~E-~: 1",
    "~E+~Range~E-~: 10 yards",
    "~E+~Duration~E-~: 1 turn",
    "",
    "Body line one.",
    "Body line two.",
    "",
    "",
};

TEST_F(SpellTextTest, EntryAtItsStoredByteFormatsToElevenLines) {
  dir_.Write("LEV_1.TXT", kBefore + kEntry + kAfter);
  const auto offset = static_cast<std::uint32_t>(kBefore.size());
  EXPECT_EQ(Format(Spell("Magic Missile", 1, 1, offset, 1u << 5)), kElevenLines);
  EXPECT_FALSE(open_failed_);
  EXPECT_FALSE(read_failed_);
}

TEST_F(SpellTextTest, ReversibleSpellSkipsTheExtraLineAndSaysSo) {
  dir_.Write("PR_3.TXT", kBefore + "Magic Missile (Evocation)\r\n(Reversible)\r\n" +
                             kEntry.substr(kEntry.find("Range")) + kAfter);
  auto expected = kElevenLines;
  // The notice comes from the record's flag. The "(Reversible)" line in the file has to be
  // skipped, or it would come out below the level line as an attribute without a colon. File
  // number 13 is PR_3.TXT, as 11 to 18 are PR_1 to PR_8.
  expected.insert(expected.begin() + 2, "~I+~* Reversible *~I-~");
  const auto offset = static_cast<std::uint32_t>(kBefore.size());
  EXPECT_EQ(Format(Spell("Magic Missile", 1, 13, offset, 1u << 5, true)), expected);
  EXPECT_FALSE(read_failed_);
}

TEST_F(SpellTextTest, AttributeLinesAreRewritten) {
  dir_.Write("LEV_2.TXT",
             "Header\r\n"
             "Range: 10 yards\r\n"
             "Duration: 1 turn\r\n"
             "Saving Throw: None\r\n"
             "Components: V, S: see text\r\n"
             "No colon here\r\n"
             ":leading\r\n"
             "\r\n");
  const auto lines = Format(Spell("X", 2, 2, 0));
  ASSERT_GE(lines.size(), 11u);
  // Indexes 0 to 3 hold the title, the schools, an empty line and the level, so the file's lines
  // start at 4. A line is split at its first colon, which leaves the second one in "V, S: see
  // text" alone. With no colon, or one at the very start, the marked part is empty and the whole
  // line follows it.
  const std::vector<std::string> attributes(lines.begin() + 4, lines.begin() + 11);
  EXPECT_EQ(attributes, (std::vector<std::string>{
                            "~E+~Range~E-~: 10 yards",
                            "~E+~Duration~E-~: 1 turn",
                            "~E+~Saving Throw~E-~: None",
                            "~E+~Components~E-~: V, S: see text",
                            "~E+~~E-~No colon here",
                            "~E+~~E-~:leading",
                            "",
                        }));
}

TEST_F(SpellTextTest, SchoolLines) {
  struct Case {
    SchoolSet set;
    std::string line;
  };
  // Names come out in bit order from 0 up, so bits 4 and 12 give ALTERATION before TRANSMUTATION.
  // Bits 16 and 31 add nothing.
  const std::vector<Case> cases = {
      {0, ""},
      {1u << 4 | 1u << 12, "ALTERATION / TRANSMUTATION"},
      {1u << 0, "CHARM"},
      {1u << 15 | 1u << 16 | 1u << 31, "METAMAGIC"},  // only bits 0..15 are schools
      {0xFFFFu,
       "CHARM / ENCHANTMENT / ILLUSION / PHANTASM / ALTERATION / EVOCATION / ABJURATION / "
       "INVOCATION / SUMMONING / CONJURATION / DIVINATION / NECROMANCY / TRANSMUTATION / "
       "ELEMENTAL / WILD MAGIC / METAMAGIC"},
  };
  for (const auto& c : cases) EXPECT_EQ(SchoolLine(c.set).str(), c.line) << std::hex << c.set;

  // A spell with no school still gets its school line, empty between the marks, so the lines after
  // it keep their places.
  dir_.Write("LEV_0.TXT", "Header\r\n\r\nBody\r\n");
  const auto lines = Format(Spell("Plain", 0, 0, 0));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "~E+~~C~~E-~~L~");
}

TEST_F(SpellTextTest, WhereTheEntryEnds) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> after_level;  // the lines after the level line
  };
  // The empty line that ends the attributes is kept, and so are both of the two in a row that end
  // the body. A single one inside the body is ordinary text: "One.", empty, "Two." goes on. If the
  // file ends first, no empty lines are added.
  const std::vector<Case> cases = {
      {"body runs to the end of the file",
       "H\r\nRange: 1\r\n\r\nOne.\r\nTwo.",
       {"~E+~Range~E-~: 1", "", "One.", "Two."}},
      {"one empty line does not end the body",
       "H\r\nRange: 1\r\n\r\nOne.\r\n\r\nTwo.\r\n\r\n\r\nNext\r\n",
       {"~E+~Range~E-~: 1", "", "One.", "", "Two.", "", ""}},
      {"attributes run to the end of the file",
       "H\r\nRange: 1\r\nDuration: 2\r\n",
       {"~E+~Range~E-~: 1", "~E+~Duration~E-~: 2"}},
      {"no attributes: the first empty line ends them",
       "H\r\n\r\nOne.\r\n\r\n\r\n",
       {"", "One.", "", ""}},
      {"character 26 ends the file",
       "H\r\nRange: 1\r\n\r\nOne.\x1AHidden\r\n",
       {"~E+~Range~E-~: 1", "", "One."}},
      {"header only", "H\r\n", {}},
  };
  for (const auto& c : cases) {
    dir_.Write("LEV_4.TXT", c.file);
    auto lines = Format(Spell("S", 4, 4, 0));
    ASSERT_GE(lines.size(), 4u) << c.name;
    EXPECT_EQ(lines[3], "~E+~Level~E-~: 4") << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.after_level) << c.name;
    EXPECT_FALSE(read_failed_) << c.name;
  }
}

TEST_F(SpellTextTest, PositionPastTheEndGivesTheHeadingLinesOnly) {
  dir_.Write("LEV_5.TXT", kEntry);
  // Nothing can be read from here, yet the lines built from the record alone, the level line among
  // them, are still given.
  const auto past = static_cast<std::uint32_t>(kEntry.size() + 1000);
  EXPECT_EQ(Format(Spell("Far", 5, 5, past)),
            (std::vector<std::string>{"~E+~~C~** Far **~E-~~L~", "~E+~~C~~E-~~L~", "",
                                      "~E+~Level~E-~: 5"}));
  EXPECT_FALSE(read_failed_);
  EXPECT_EQ(Format(Spell("Far", 5, 5, past, 0, true)),
            (std::vector<std::string>{"~E+~~C~** Far **~E-~~L~", "~E+~~C~~E-~~L~",
                                      "~I+~* Reversible *~I-~", "", "~E+~Level~E-~: 5"}));
}

TEST_F(SpellTextTest, FilesThatCannotBeOpened) {
  dir_.Write("LEV_6.TXT", kEntry);
  // The names run from number 0 to 18, so 19 fails by its number even with this file present.
  dir_.Write("PR_9.TXT", kEntry);  // not a spell text file
  struct Case {
    const char* name;
    std::uint8_t file;
  };
  for (const Case& c : {Case{"missing file", 7}, Case{"number 19", 19}, Case{"number 255", 255}}) {
    StringList list;
    EXPECT_EQ(FormatSpellText(texts_, Spell("S", 1, c.file, 0), list), SpellTextEnd::kUnreadable)
        << c.name;
    // A file that cannot be had is found out before the title line is added, so the list stays
    // empty.
    EXPECT_EQ(list.GetCount(), 0) << c.name;
  }
  // LEV_6.TXT does exist in dir_, so it is the missing directory that makes this fail.
  texts_ = TextsOf(dir_.Path().string() + "/NOSUCHDIR/");
  EXPECT_TRUE(Format(Spell("S", 6, 6, 0)).empty());
  EXPECT_TRUE(open_failed_);
}

TEST_F(SpellTextTest, FileNamesAndHowThePathIsFound) {
  const std::vector<std::string> names = {
      "LEV_0.TXT", "LEV_1.TXT", "LEV_2.TXT", "LEV_3.TXT",  "LEV_4.TXT", "LEV_5.TXT", "LEV_6.TXT",
      "LEV_7.TXT", "LEV_8.TXT", "LEV_9.TXT", "LEV_10.TXT", "PR_1.TXT",  "PR_2.TXT",  "PR_3.TXT",
      "PR_4.TXT",  "PR_5.TXT",  "PR_6.TXT",  "PR_7.TXT",   "PR_8.TXT"};
  ASSERT_EQ(kSpellTextFile.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(kSpellTextFile[i], names[i]);

  // A DOS-style directory with "\" finds a lower-case file.
  dir_.Write("spells/lev_10.txt", "H\r\n\r\nBody\r\n");
  texts_ = TextsOf(dir_.Path().string() + "\\SPELLS\\");
  const auto lines = Format(Spell("Wish", 10, 10, 0));
  EXPECT_FALSE(open_failed_);
  EXPECT_EQ(lines.back(), "Body");
}

TEST(SpellTextDirTest, EmptySpellsDirMeansTheCurrentDirectory) {
  TempDir here(true);
  here.Write("PR_8.TXT", "H\r\nRange: 0\r\n");
  StringList list;
  const SpellTextEnd end = FormatSpellText(SpellTexts(), Spell("S", 7, 18, 0), list);
  EXPECT_EQ(end, SpellTextEnd::kWhole);
  list.GoFirst();
  // Four steps from the title pass the schools, the empty line and the level, and reach the first
  // attribute.
  for (int i = 0; i < 4; ++i) list.GoNext();
  EXPECT_EQ(list.CurrentString(), "~E+~Range~E-~: 0");
}

TEST_F(SpellTextTest, ListRefusalStopsWithTheLinesSoFar) {
  dir_.Write("LEV_1.TXT", kEntry);
  // Room for the first six lines of the example and no more.
  std::int64_t room = 0;
  // Each line is budgeted with one byte more than its characters. The seventh, the empty line
  // after Duration, is then refused, and no body line follows it.
  for (int i = 0; i < 6; ++i)
    room += NodeBudget(static_cast<std::uint16_t>(kElevenLines[i].size() + 1));
  pc::TheMemory().SetBudget(room);
  const auto lines = Format(Spell("Magic Missile", 1, 1, 0, 1u << 5));
  EXPECT_FALSE(open_failed_);
  EXPECT_TRUE(read_failed_);
  EXPECT_EQ(lines, std::vector<std::string>(kElevenLines.begin(), kElevenLines.begin() + 6));

  // Refused already at the title line.
  pc::TheMemory().SetBudget(10);
  EXPECT_TRUE(Format(Spell("Magic Missile", 1, 1, 0)).empty());
  EXPECT_TRUE(read_failed_);
}

// A file whose reads fail: the process's own memory, read at address 0.
// The text cannot be had, as for a file that does not open; the list took
// every line it was given.
TEST_F(SpellTextTest, ReadErrorStopsWithTheLinesSoFarAsAnUnreadableFile) {
  std::error_code ec;
  std::filesystem::create_symlink("/proc/self/mem", dir_.Path() / "LEV_3.TXT", ec);
  platform::TextReader probe;
  ShortString line;
  // The test needs a file that opens but cannot be read. Where the link, the opening or the
  // failure is not to be had, it is skipped.
  if (ec || !probe.Open(dir_.File("LEV_3.TXT")) || probe.ReadLine(line)) {
    GTEST_SKIP() << "no unreadable file to be had here";
  }
  probe.Close();
  const auto lines = Format(Spell("Broken", 3, 3, 0));
  EXPECT_TRUE(open_failed_);
  EXPECT_FALSE(read_failed_);
  // The level line is missing because the entry's header could not be read. At a position past the
  // end, where reading meets the end of the file instead of an error, the level line does appear.
  EXPECT_EQ(lines, (std::vector<std::string>{"~E+~~C~** Broken **~E-~~L~", "~E+~~C~~E-~~L~", ""}));
}

// A read that fails where a line would begin, after lines that read well:
// the reading stops there and says the file failed, keeping the lines so far.
TEST_F(SpellTextTest, ReadErrorBetweenLinesStopsWithTheLinesSoFar) {
  struct Case {
    const char* name;
    std::string entry;                     // the bytes before the failing read
    std::vector<std::string> after_level;  // the lines after the level line
  };
  const std::vector<Case> cases = {
      {"among the attribute lines", "Header\r\nRange: 10 yards\r\n", {"~E+~Range~E-~: 10 yards"}},
      {"among the body lines",
       "Header\r\nRange: 10 yards\r\n\r\nBody one.\r\n",
       {"~E+~Range~E-~: 10 yards", "", "Body one."}},
  };
  for (const auto& c : cases) {
    testing::FailingRead broken(c.entry);
    if (!broken.Usable()) GTEST_SKIP() << "no failing file to be had here";
    platform::TextReader file;
    ASSERT_TRUE(file.Open(testing::FailingRead::kPath));
    StringList list;
    // The reader is handed over already open, and the spell's position is where the entry starts
    // in it, so the failure falls right after the entry's bytes.
    const SpellTextEnd end =
        FormatSpellTextFrom(file, Spell("Broken", 2, 2, broken.Offset()), list);
    std::vector<std::string> lines;
    for (list.GoFirst(); !list.AtEnd(); list.GoNext()) lines.push_back(list.CurrentString().str());
    EXPECT_EQ(end, SpellTextEnd::kUnreadable) << c.name;
    std::vector<std::string> expected = {"~E+~~C~** Broken **~E-~~L~", "~E+~~C~~E-~~L~", "",
                                         "~E+~Level~E-~: 2"};
    expected.insert(expected.end(), c.after_level.begin(), c.after_level.end());
    EXPECT_EQ(lines, expected) << c.name;
  }
}

TEST_F(SpellTextTest, TextSeekStartsReadingAtTheByte) {
  platform::TextReader reader;
  EXPECT_FALSE(TextSeek(reader, 0));  // not open

  std::string big;
  for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i) + "\r\n";
  dir_.Write("big.txt", big);
  ASSERT_TRUE(reader.Open(dir_.File("big.txt")));
  ShortString line;
  ASSERT_TRUE(reader.ReadLine(line));
  // Two lines are read first, so the seeks below start from a reader that has already moved on.
  ASSERT_TRUE(reader.ReadLine(line));
  // The targets go back as well as forward through 31,890 bytes, and include the first and the
  // last line.
  for (int target : {2500, 3, 0, 10, 2999, 1200}) {
    const std::string text = "line " + std::to_string(target) + "\r\n";
    const auto at = static_cast<std::uint32_t>(big.find(text));
    ASSERT_TRUE(TextSeek(reader, at));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.str(), "line " + std::to_string(target));
    // Into the middle of a line.
    ASSERT_TRUE(TextSeek(reader, at + 5));
    // Five bytes on is just past "line ", so for target 2500 this read gives "2500" and not the
    // whole line.
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.str(), std::to_string(target));
  }
}

}  // namespace
}  // namespace grimwell
