// The demo catalogue in data/demo and the index builder that made it: every
// record of the committed index points at the header of its own entry, the
// builder remakes the committed index byte for byte, and bad spell texts are
// refused with a message and a failing exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/spell_record.h"
#include "catalogue/spell_text.h"
#include "lists/string_list.h"
#include "platform/text_reader.h"
#include "support/special_files.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::TempDir;

// The committed data lies in the source tree and the programs that make it in the build tree.
// DemoFormatTest reads kDemoIndex after changing the working directory, so these paths must not be
// relative.
const std::string kDemoDir = std::string(GRIMWELL_SOURCE_DIR) + "/data/demo";
const std::string kDemoIndex = kDemoDir + "/SPELLS.IDX";
const std::string kBuilder = std::string(GRIMWELL_BINARY_DIR) + "/grimwell-index";
const std::string kFontMaker = std::string(GRIMWELL_BINARY_DIR) + "/make_gothic_font";

// Indexed by SpellRecord::text_file: 0 to 10 are the LEV files of levels 0 to 10, and 11 to 18 the
// PR files of levels 1 to 8. File 12 is PR_2.TXT.
const char* const kFileName[19] = {"LEV_0.TXT",  "LEV_1.TXT", "LEV_2.TXT", "LEV_3.TXT", "LEV_4.TXT",
                                   "LEV_5.TXT",  "LEV_6.TXT", "LEV_7.TXT", "LEV_8.TXT", "LEV_9.TXT",
                                   "LEV_10.TXT", "PR_1.TXT",  "PR_2.TXT",  "PR_3.TXT",  "PR_4.TXT",
                                   "PR_5.TXT",   "PR_6.TXT",  "PR_7.TXT",  "PR_8.TXT"};

// Reads in binary so that CR LF and byte offsets stay as they are on disk. A file that cannot be
// opened gives an empty string and no error, so a caller has to check for that itself.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Cuts the index into records of fixed size. A shorter piece at the end is dropped without notice,
// which is why tests that care about it check the size of the bytes separately.
std::vector<SpellRecord> Records(const std::string& bytes) {
  std::vector<SpellRecord> records;
  for (std::size_t at = 0; at + kSpellRecordSize <= bytes.size(); at += kSpellRecordSize) {
    records.push_back(
        SpellRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
  }
  return records;
}

// Quotes a word for the shell. Inside single quotes only the quote itself is special, so it is
// written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The status stays -1 when the command could not be started or did not exit normally, so it cannot
// be mistaken for a real exit status.
struct BuilderRun {
  int status = -1;     // exit status of the builder
  std::string output;  // what it printed, both streams
};

// Runs the program through the shell. The program path is quoted here but args goes in as it
// stands, so callers quote each path in it and can pass several words or none.
BuilderRun RunProgram(const std::string& program, const std::string& args) {
  BuilderRun run;
  FILE* pipe = ::popen((Quote(program) + " " + args + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
  // The output has been read to its end before this, so the child is not cut off while still
  // writing. pclose waits for it and returns a wait status, which has to be unpacked to get the
  // exit status.
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

BuilderRun RunBuilder(const std::string& args) {
  return RunProgram(kBuilder, args);
}

// Spell text lines with DOS line ends.
std::string Dos(const std::vector<std::string>& lines) {
  std::string s;
  // The last line gets its CR LF too, and an empty string makes an empty line: {"a", ""} becomes
  // the five bytes a CR LF CR LF.
  for (const auto& line : lines) s += line + "\r\n";
  return s;
}

// ---- The committed demo catalogue ----

TEST(DemoCatalogue, EveryRecordPointsAtTheHeaderOfItsOwnEntry) {
  // An unreadable index would give no records and the loop below would pass without checking
  // anything, so emptiness and a partial record are ruled out first.
  const std::string bytes = ReadAll(kDemoIndex);
  ASSERT_FALSE(bytes.empty()) << kDemoIndex;
  ASSERT_EQ(bytes.size() % kSpellRecordSize, 0u);
  const std::vector<SpellRecord> records = Records(bytes);

  for (const SpellRecord& r : records) {
    const std::string name = r.Name().str();
    SCOPED_TRACE(name);
    // Asserted and not just expected, because the number indexes the 19 names of kFileName further
    // down.
    ASSERT_LE(r.text_file, 18);
    // Files 0 to 10 carry their own level; from 11 on the level is ten less, so file 11 is level
    // 1.
    EXPECT_EQ(r.level, r.text_file <= 10 ? r.text_file : r.text_file - 10);
    EXPECT_LE(r.name_length, kSpellNameMax);

    const std::string path = kDemoDir + "/" + kFileName[r.text_file];
    const std::string text = ReadAll(path);
    ASSERT_LT(r.text_position, text.size());
    // An entry starts a file or follows the two empty lines that end the one before.
    if (r.text_position != 0) {
      // Six bytes are three line ends: the one that closes the last line of text and the two empty
      // lines after it.
      ASSERT_GE(r.text_position, 6u);
      EXPECT_EQ(text.substr(r.text_position - 6, 6), "\r\n\r\n\r\n");
    }

    platform::TextReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(reader.Seek(r.text_position));
    ShortString header;
    ASSERT_TRUE(reader.ReadLine(header));
    const std::string line = header.str();
    // The " (" after the name matters: without it a record named Fire would also match a header
    // that begins with Fireball.
    EXPECT_EQ(line.substr(0, name.size() + 2), name + " (") << line;
    // The length is tested first because size() - 12 is unsigned and would wrap round on a shorter
    // line. "[Reversible]" has 12 characters.
    const bool marked = line.size() >= 12 && line.substr(line.size() - 12) == "[Reversible]";
    EXPECT_EQ(marked, r.IsReversible()) << line;
    ShortString next;
    ASSERT_TRUE(reader.ReadLine(next));
    // The check works both ways: a marked header must be followed by its reverse line, and an
    // unmarked one must not be.
    EXPECT_EQ(next.view().substr(0, 8) == "Reverse:", r.IsReversible()) << next.str();
  }
}

// Read as grimwell reads it, from the demo directory as `make run` does,
// every entry formats into exactly its own lines: the header (and reverse
// line) give way to the title block, and the body stops at the two empty
// lines before the next entry.
class DemoFormatTest : public testing::VirtualMachineTest {
 protected:
  // The working directory belongs to the whole process. It is saved before the change and put back
  // in TearDown, or later tests would resolve their relative paths in data/demo.
  void SetUp() override {
    VirtualMachineTest::SetUp();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(kDemoDir);
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd_);
    VirtualMachineTest::TearDown();
  }
  std::filesystem::path old_cwd_;
};

TEST_F(DemoFormatTest, EveryEntryFormatsIntoExactlyItsOwnLines) {
  const std::vector<SpellRecord> records = Records(ReadAll(kDemoIndex));
  ASSERT_FALSE(records.empty());
  for (const SpellRecord& r : records) {
    SCOPED_TRACE(r.Name().str());
    // A bare file name, which resolves only because SetUp moved into the demo directory.
    const std::string text = ReadAll(kFileName[r.text_file]);
    // The entry ends where the nearest later entry of the same file starts, or at the end of the
    // file. All records are searched, so the order of the index does not matter.
    std::size_t next = text.size();
    for (const SpellRecord& other : records) {
      if (other.text_file == r.text_file && other.text_position > r.text_position) {
        next = std::min<std::size_t>(next, other.text_position);
      }
    }
    const std::string entry = text.substr(r.text_position, next - r.text_position);
    std::size_t entry_lines = 0;
    // Counts the line ends of the entry, its closing empty lines included; stepping by 2 moves
    // past the pair just found.
    for (std::size_t at = entry.find("\r\n"); at != std::string::npos;
         at = entry.find("\r\n", at + 2)) {
      ++entry_lines;
    }

    StringList list;
    ASSERT_EQ(FormatSpellText(SpellTexts(), r, list), SpellTextEnd::kWhole);
    std::vector<std::string> lines;
    for (list.GoFirst(); !list.AtEnd(); list.GoNext()) lines.push_back(list.CurrentString().str());

    // Title, school line and level line replace the header (and reverse line).
    ASSERT_EQ(lines.size(), entry_lines + 3);
    EXPECT_EQ(lines[0], "~E+~~C~** " + r.Name().str() + " **~E-~~L~");
    EXPECT_EQ(lines[1], "~E+~~C~" + SchoolLine(r.schools).str() + "~E-~~L~");
    const std::size_t level_at = r.IsReversible() ? 4 : 3;
    EXPECT_EQ(lines[level_at], "~E+~Level~E-~: " + std::to_string(r.level));
    // Every attribute line has a name and a colon; one empty line ends them.
    std::size_t i = level_at + 1;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
      EXPECT_EQ(lines[i].substr(0, 4), "~E+~") << lines[i];
      EXPECT_NE(lines[i].find("~E-~:"), std::string::npos) << lines[i];
    }
    // The attributes start at level_at + 1, so with exactly two of them the loop stops at level_at
    // + 3.
    EXPECT_GT(i, level_at + 2) << "at least two attribute lines";
    // Leaves room after the empty line at i for at least one body line and the two closing empty
    // lines, and keeps the indexing below in bounds.
    ASSERT_LT(i + 3, lines.size()) << "a body follows the attributes";
    EXPECT_FALSE(lines[i + 1].empty()) << "the body begins right after one empty line";
    EXPECT_EQ(lines[lines.size() - 1], "");
    EXPECT_EQ(lines[lines.size() - 2], "");
    // With the two checks above, this makes the closing empty lines exactly two: a third would
    // mean the body ran on too far or the entry was spaced wrongly.
    EXPECT_FALSE(lines[lines.size() - 3].empty());
  }
}

// Guards the breadth of the demo data: a change to the spell texts that drops a level, a school or
// one of the named spells fails here even if the index was rebuilt to match.
TEST(DemoCatalogue, CoversEveryLevelSchoolAndTheNamesTheTourUses) {
  const std::vector<SpellRecord> records = Records(ReadAll(kDemoIndex));
  EXPECT_GE(records.size(), 60u);

  SchoolSet schools = 0;
  std::set<int> wizard_levels;
  std::set<int> files;
  std::set<std::string> names;
  int multi_school = 0;
  int reversible = 0;
  for (const SpellRecord& r : records) {
    schools |= r.schools;
    // Only the LEV files count here. The PR files share levels 1 to 8, so one of them could hide a
    // missing wizard level.
    if (r.text_file <= 10) wizard_levels.insert(r.level);
    files.insert(r.text_file);
    names.insert(r.Name().str());
    // Each school is one bit of the set, so the number of bits set is the number of schools.
    if (__builtin_popcount(r.schools) >= 2) ++multi_school;
    if (r.IsReversible()) ++reversible;
  }
  EXPECT_EQ(schools, 0xFFFFu) << "every one of the 16 schools is used";
  EXPECT_EQ(wizard_levels.size(), 11u) << "levels 0 to 10";
  EXPECT_EQ(files.size(), 19u) << "every spell text file holds a spell";
  EXPECT_GE(multi_school, 5);
  EXPECT_GE(reversible, 5);
  for (const char* name : {"FIREBALL", "Wall of Fire", "Firewater", "Ice Storm", "Slice of Life"}) {
    // The names are in a set, so this asks whether the name is present, spelled with just these
    // capitals, and not whether it is unique.
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}

// Walks each file from CR to CR. A CR without its LF fails the check of the pair, and an LF
// without its CR turns up inside a line.
TEST(DemoCatalogue, SpellTextsAreDosTextWithLinesOfAtMost255Characters) {
  std::size_t longest = 0;
  for (const char* file : kFileName) {
    SCOPED_TRACE(file);
    const std::string text = ReadAll(kDemoDir + "/" + file);
    ASSERT_FALSE(text.empty());
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t cr = text.find('\r', start);
      ASSERT_NE(cr, std::string::npos) << "the last line ends with CR LF";
      ASSERT_EQ(text.substr(cr, 2), "\r\n");
      const std::string line = text.substr(start, cr - start);
      EXPECT_EQ(line.find('\n'), std::string::npos) << "a lone LF in: " << line;
      EXPECT_LE(line.size(), 255u) << line;
      longest = std::max(longest, line.size());
      start = cr + 2;
    }
  }
  // Keeps the data useful as a test of long lines: shortening them all would pass the upper limit
  // but lose that case.
  EXPECT_GE(longest, 250u) << "a few lines come near the 255-character limit";
}

TEST(DemoCatalogue, BuilderRemakesTheCommittedIndex) {
  TempDir dir;
  // The index is written to a temporary directory, so the committed one is only read and a
  // difference cannot overwrite it.
  const BuilderRun run = RunBuilder(Quote(kDemoDir) + " " + Quote(dir.File("SPELLS.IDX")));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string made = dir.Read("SPELLS.IDX");
  EXPECT_EQ(made, ReadAll(kDemoIndex)) << "rebuild data/demo/SPELLS.IDX with grimwell-index";
}

// ---- The demo screen font ----

bool Lit(const std::string& font, int code, int x, int y) {
  // Each character has 16 bytes, one for each row from the top, and the highest bit is the left
  // column. Row 15 of code B3h is byte 179 * 16 + 15 = 2879; column 7 is its lowest bit.
  return (static_cast<unsigned char>(font[static_cast<std::size_t>(code * 16 + y)]) &
          (0x80u >> x)) != 0;
}

TEST(DemoFont, GeneratorRemakesTheCommittedFont) {
  TempDir dir;
  const BuilderRun run = RunProgram(kFontMaker, Quote(dir.File("gothic.fnt")));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string committed = ReadAll(kDemoDir + "/gothic.fnt");
  // 256 characters of 16 bytes each.
  EXPECT_EQ(committed.size(), 4096u);
  EXPECT_EQ(dir.Read("gothic.fnt"), committed) << "remake data/demo/gothic.fnt";
}

TEST(DemoFont, DrawsEveryPrintableCharacterAndLeavesBlanksBlank) {
  const std::string font = ReadAll(kDemoDir + "/gothic.fnt");
  // Must hold before the patterns are cut out, since substr throws when it starts past the end of
  // the string.
  ASSERT_EQ(font.size(), 4096u);
  const auto pattern = [&](int code) {
    return font.substr(static_cast<std::size_t>(code) * 16, 16);
  };
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_EQ(pattern(code), std::string(16, '\0')) << code;
  std::set<std::string> seen;
  for (int code = 0x21; code <= 0x7E; ++code) {
    EXPECT_NE(pattern(code), std::string(16, '\0')) << static_cast<char>(code);
    // insert reports false when the same 16 bytes are already in the set, that is, when an earlier
    // character was drawn identically.
    EXPECT_TRUE(seen.insert(pattern(code)).second)
        << "two characters look alike: " << static_cast<char>(code);
  }
  // The marks of the list views and the shaded background.
  for (int code : {0xAE, 0xAF, 0xB1, 0xFE}) EXPECT_NE(pattern(code), std::string(16, '\0'));
}

// Frames are drawn from box characters cell by cell: each line must reach
// the edge of the cell on the sides it points to, and only there, or the
// frames break up.
TEST(DemoFont, BoxCharactersMeetTheirNeighboursAtTheCellEdges) {
  const std::string font = ReadAll(kDemoDir + "/gothic.fnt");
  ASSERT_EQ(font.size(), 4096u);
  // Gives for each character the kind of line that leaves the cell on each side. B5h, {1, 1, 2,
  // 0}, has a single line running from top to bottom and a double one going left.
  struct Box {
    int code;
    int up, down, left, right;  // 0 none, 1 single, 2 double
  };
  const Box boxes[] = {
      {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xBA, 2, 2, 0, 0},
      {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1},
      {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
      {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
      {0xD1, 0, 1, 2, 2}, {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD9, 1, 0, 1, 0},
      {0xDA, 0, 1, 0, 1},
  };
  // Where a line of each kind crosses a cell edge.
  const auto across = [](int kind) {
    // The columns of single and double vertical lines do not overlap, so a lit pixel at the edge
    // also tells which kind of line is there.
    return kind == 1 ? std::vector<int>{3} : std::vector<int>{2, 4};
  };
  const auto along = [](int kind) {
    return kind == 1 ? std::vector<int>{7} : std::vector<int>{6, 8};
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.code);
    // Both kinds are tried on every side, and the pixel must be dark where the kind does not
    // match. For the left side of B5h, rows 6 and 8 must be lit and row 7 dark; on the right, all
    // three must be dark.
    for (int kind : {1, 2}) {
      for (int x : across(kind)) {
        EXPECT_EQ(Lit(font, b.code, x, 0), b.up == kind) << "top edge, column " << x;
        EXPECT_EQ(Lit(font, b.code, x, 15), b.down == kind) << "bottom edge, column " << x;
      }
      for (int y : along(kind)) {
        EXPECT_EQ(Lit(font, b.code, 0, y), b.left == kind) << "left edge, row " << y;
        EXPECT_EQ(Lit(font, b.code, 7, y), b.right == kind) << "right edge, row " << y;
      }
    }
  }
}

// ---- The builder on small fixtures ----

TEST(IndexBuilder, WritesOneRecordPerEntryWithLevelSchoolsAndOffsets) {
  TempDir dir;
  // The text varies what the builder has to accept: an empty line before the first entry, a single
  // empty line inside a body, school names in mixed case with uneven blanks, empty parentheses,
  // and a last entry without closing empty lines.
  const std::string lev3 = Dos({
      "",
      "FIREBALL (EVOCATION / ELEMENTAL)",
      "Range: 10 yards",
      "",
      "A ball of flame.",
      "",
      "It burns.",
      "",
      "",
      "",
      "Wall of Fire (evocation/ Wild Magic ) [Reversible]",
      "Reverse: Wall of Frost",
      "Duration: 1 round",
      "",
      "",
      "",
      "Nameless Hum ()",
      "Range: 0",
  });
  dir.Write("spells/lev_3.txt", lev3);  // found without regard to letter case
  dir.Write("spells/PR_2.TXT", Dos({"Bless (CHARM)", "Range: 1", "", "Text.", "", ""}));

  const BuilderRun run = RunBuilder(Quote(dir.File("spells")) + " " + Quote(dir.File("OUT.IDX")));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string bytes = dir.Read("OUT.IDX");
  ASSERT_EQ(bytes.size(), 4u * kSpellRecordSize);
  const std::vector<SpellRecord> r = Records(bytes);

  struct Expected {
    const char* name;
    int level;
    SchoolSet schools;
    bool reversible;
    int file;
    std::size_t position;
  };
  // Positions are byte offsets in the file: FIREBALL is at 2, after the CR LF of the leading empty
  // line. Schools are bits, with CHARM as bit 0 and EVOCATION as bit 5. PR_2.TXT is file 12, so
  // its record comes after those of file 3.
  const Expected expected[] = {
      {"FIREBALL", 3, (1u << 5) | (1u << 13), false, 3, lev3.find("FIREBALL")},
      {"Wall of Fire", 3, (1u << 5) | (1u << 14), true, 3, lev3.find("Wall of Fire")},
      {"Nameless Hum", 3, 0, false, 3, lev3.find("Nameless")},
      {"Bless", 2, 1u, false, 12, 0},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(r[i].Name().str(), expected[i].name);
    EXPECT_EQ(r[i].level, expected[i].level);
    EXPECT_EQ(r[i].schools, expected[i].schools);
    EXPECT_EQ(r[i].IsReversible(), expected[i].reversible);
    EXPECT_EQ(r[i].text_file, expected[i].file);
    EXPECT_EQ(r[i].text_position, expected[i].position);
  }
  // Unused name bytes are zero, so the same texts always give the same index.
  for (char c : std::string(r[3].name_chars.begin() + 5, r[3].name_chars.end())) EXPECT_EQ(c, 0);
}

TEST(IndexBuilder, OrdersByNameOrLevelWhenAsked) {
  TempDir dir;
  // LEV_1.TXT is written first and holds its names out of order, so neither the order of creation
  // nor the order in the text can pass for a sorted result.
  dir.Write("s/LEV_1.TXT", Dos({"beta (CHARM)", "", "", "", "Alpha (CHARM)", "", "", ""}));
  dir.Write("s/LEV_0.TXT", Dos({"Gamma (CHARM)", "", "", ""}));
  // Builds the index with the option given and returns the names in record order, each followed by
  // a comma. An empty option only adds a blank that the shell skips.
  const auto names = [&](const std::string& option) {
    const BuilderRun run =
        RunBuilder(option + " " + Quote(dir.File("s")) + " " + Quote(dir.File("o")));
    EXPECT_EQ(run.status, 0) << run.output;
    std::string all;
    for (const SpellRecord& r : Records(dir.Read("o"))) all += r.Name().str() + ",";
    return all;
  };
  EXPECT_EQ(names(""), "Gamma,beta,Alpha,");
  EXPECT_EQ(names("--order file"), "Gamma,beta,Alpha,");
  // Level 0 comes first; within level 1 the names decide, so Alpha moves ahead of beta although it
  // stands later in the file.
  EXPECT_EQ(names("--order level"), "Gamma,Alpha,beta,");
  EXPECT_EQ(names("--order name"), "Alpha,Gamma,beta,");  // capitals sort first
}

TEST(IndexBuilder, WarnsOfANameRepeatedWithinALevelButWritesTheIndex) {
  TempDir dir;
  dir.Write("s/LEV_1.TXT", Dos({"Glow (ILLUSION)", "", "", "", "Glow (CHARM)", "", "", ""}));
  dir.Write("s/PR_1.TXT", Dos({"Glow (CHARM)", "", "", ""}));  // also level 1
  dir.Write("s/LEV_2.TXT", Dos({"Glow (CHARM)", "", "", ""}));
  const BuilderRun run = RunBuilder(Quote(dir.File("s")) + " " + Quote(dir.File("o")));
  EXPECT_EQ(run.status, 0) << run.output;
  // Repeated names are kept: all four entries have a record.
  EXPECT_EQ(Records(dir.Read("o")).size(), 4u);
  EXPECT_NE(run.output.find("warning: LEV_1.TXT line 5 repeats \"Glow\" of level 1"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("warning: PR_1.TXT line 1 repeats"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("LEV_2.TXT"), std::string::npos) << "level 2 is another level";
}

// Each case breaks one rule of the spell text format. The message must name the file and a line as
// well as the rule, so that the writer of the text can find the place.
TEST(IndexBuilder, RefusesBadSpellTextsWithAMessage) {
  // One character over the limit of 60.
  const std::string long_name(61, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* message;  // part of the message expected
  };
  const Case cases[] = {
      {"unknown school",
       {"Sparks (EVOCATION / FIRE)", "Range: 0", "", "Text."},
       "unknown school \"FIRE\""},
      {"empty school between slashes", {"Sparks (EVOCATION / / CHARM)", ""}, "empty school name"},
      {"name over 60 characters", {long_name + " (CHARM)", ""}, "61 characters long; at most 60"},
      {"no schools", {"Sparks", "Range: 0", ""}, "schools in parentheses"},
      {"no name", {"(CHARM)", ""}, "no spell name"},
      {"reversible without its line",
       {"Sparks (CHARM) [Reversible]", "Range: 0", ""},
       "needs a line beginning with \"Reverse:\""},
      {"reversible at the end of the file",
       {"Sparks (CHARM) [Reversible]"},
       "ends before the \"Reverse:\" line"},
      {"Reverse line on an unmarked header",
       {"Sparks (CHARM)", "Reverse: Dark", ""},
       "not marked [Reversible]"},
      {"entry not closed by two empty lines",
       {"Sparks (CHARM)", "Range: 0", "", "Text.", "", "Glow (ILLUSION)", "Range: 0"},
       "looks like a header"},
      {"blank-only line", {"Sparks (CHARM)", "Range: 0", "  ", "Text."}, "only blanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so an index left by one cannot be taken for the output of the
    // next.
    TempDir dir;
    dir.Write("s/LEV_2.TXT", Dos(c.lines));
    const BuilderRun run = RunBuilder(Quote(dir.File("s")) + " " + Quote(dir.File("OUT.IDX")));
    // Bad input gives 1; the usage errors in the test below give 2.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("LEV_2.TXT line"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir.File("OUT.IDX"))) << "no index on bad input";
  }
}

TEST(IndexBuilder, RefusesMissingDirectoriesAndBadUsage) {
  TempDir dir;
  BuilderRun run = RunBuilder(Quote(dir.File("nowhere")) + " " + Quote(dir.File("OUT.IDX")));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("spell directory not found"), std::string::npos) << run.output;

  std::filesystem::create_directories(dir.File("empty"));
  run = RunBuilder(Quote(dir.File("empty")) + " " + Quote(dir.File("OUT.IDX")));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("holds none of"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir.File("OUT.IDX")));

  // This spell text is acceptable, so the missing output directory is the only thing left to fail
  // on.
  dir.Write("s/LEV_0.TXT", Dos({"Glow (ILLUSION)", ""}));
  run = RunBuilder(Quote(dir.File("s")) + " " + Quote(dir.File("no/such/dir/OUT.IDX")));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("cannot be created"), std::string::npos) << run.output;

  // In turn: no arguments, one path short, an unknown order, and an unknown option.
  for (const char* args : {"", "only-one", "--order size a b", "--frobnicate a b"}) {
    run = RunBuilder(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.output.find("usage: grimwell-index"), std::string::npos) << args;
  }
}

// An output name that is a FIFO, a socket or a device is never replaced by
// the index: the builder says so on standard error, exits 1 and leaves the
// node as it was. A link to a regular file has its target replaced.
TEST(IndexBuilder, NeverReplacesWhatIsNotARegularFile) {
  TempDir dir;
  dir.Write("s/LEV_0.TXT", Dos({"Glow (ILLUSION)", ""}));
  // Each name goes with the file type it must still have after the builder has run.
  std::vector<std::pair<std::string, mode_t>> nodes = {{"PIPE.IDX", S_IFIFO},
                                                       {"SOCK.IDX", S_IFSOCK}};
  ASSERT_EQ(::mkfifo(dir.File("PIPE.IDX").c_str(), 0600), 0);
  ASSERT_TRUE(testing::MakeSocket(dir.File("SOCK.IDX")));
  if (::geteuid() == 0) {  // only root makes device nodes
    ASSERT_EQ(::mknod(dir.File("CHAR.IDX").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(dir.File("BLOCK.IDX").c_str(), S_IFBLK | 0600, ::makedev(7, 200)), 0);
    nodes.push_back({"CHAR.IDX", S_IFCHR});
    nodes.push_back({"BLOCK.IDX", S_IFBLK});
  }
  for (const auto& node : nodes) {
    SCOPED_TRACE(node.first);
    // The streams go to separate files to show that the message is on standard error, which
    // RunBuilder, joining them, could not tell. A FIFO opened for writing blocks until a reader
    // comes, so a builder that simply opened its output would hang here.
    const std::string command = Quote(kBuilder) + " " + Quote(dir.File("s")) + " " +
                                Quote(dir.File(node.first)) + " >" + Quote(dir.File("out.txt")) +
                                " 2>" + Quote(dir.File("err.txt"));
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(dir.Read("err.txt").find(node.first), std::string::npos) << dir.Read("err.txt");
    EXPECT_EQ(dir.Read("out.txt"), "");
    struct stat st {};
    // lstat looks at the name itself and follows no link, so a link put in place of the node would
    // show up as a different type.
    ASSERT_EQ(::lstat(dir.File(node.first).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, node.second);
  }
  // Nothing was left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            static_cast<long>(nodes.size()) + 3);  // s, out.txt, err.txt
  dir.Write("REAL.IDX", "old");
  std::filesystem::create_symlink(dir.File("REAL.IDX"), dir.File("LINK.IDX"));
  const BuilderRun run = RunBuilder(Quote(dir.File("s")) + " " + Quote(dir.File("LINK.IDX")));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("LINK.IDX")));
  // One entry makes one record, so the old three bytes are gone from the target while the link is
  // still a link.
  EXPECT_EQ(dir.Read("REAL.IDX").size(), kSpellRecordSize);
}

}  // namespace
}  // namespace grimwell
