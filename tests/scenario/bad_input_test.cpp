// Bad files in the whole program, each with what the user sees: index files
// that break the record layout, spell text files that break the line rules,
// a screen font of the wrong size and a settings file of binary noise. None
// of them may end the run.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "catalogue/spell_record.h"
#include "support/scenario.h"

namespace grimwell::testing {
namespace {

using pc::kEnter;

// An entry as the spell text files hold it, with CR LF line ends.
std::string Entry(const std::string& header, const std::vector<std::string>& lines) {
  std::string s = header + "\r\n";
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::string RecordBytes(const SpellRecord& r) {
  std::uint8_t bytes[kSpellRecordSize];
  r.ToBytes(bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kSpellRecordSize);
}

SpellRecord Spell(const std::string& name, int level, std::uint32_t position, int text_file = 1) {
  SpellRecord r;
  r.SetName(name);
  r.level = static_cast<std::uint8_t>(level);
  SchoolSetInclude(r.schools, 5);
  r.text_file = static_cast<std::uint8_t>(text_file);
  r.text_position = position;
  return r;
}

const std::string kWard =
    Entry("Ward of Ash (EVOCATION)",
          {"Range: 10 yards", "Duration: 1 turn", "", "Ash rises.", "It settles.", "", ""});

class BadInputTest;

struct BadInput {
  const char* name;
  // Writes the files into the directory (the current one).
  std::function<void(TempDir&)> files;
  // Types the keys, from the main menu to the end of the run.
  std::function<void(BadInputTest&)> keys;
  std::vector<std::string> shown;
  std::vector<std::string> not_shown;
  int font_loaded = -1;  // at the main menu: 1 loaded, 0 built-in, -1 not checked
};

class BadInputTest : public ScenarioTest, public ::testing::WithParamInterface<BadInput> {
 public:
  // Loads BAD.IDX, reads the spell under the bar, and quits.
  static void LoadAndRead(BadInputTest& t, const std::string& in_reader = "") {
    t.Vm().Type("FLbad");
    t.Vm().Type(kEnter);
    t.Vm().Type(kEnter);
    t.Vm().Type("R" + in_reader + "B");
    t.Vm().Type("BY");
  }
  // Writes SPELLS/LEV_1.TXT and BAD.IDX, and SPELL.INI pointing at SPELLS.
  static void Catalogue(TempDir& d, const std::string& text, const std::string& index) {
    d.Write("SPELLS/LEV_1.TXT", text);
    d.Write("BAD.IDX", index);
    d.Write("SPELL.INI", "SPELLS=SPELLS\r\n");
  }

  using ScenarioTest::Vm;
};

TEST_P(BadInputTest, TheUserSeesWhatTheFileHolds) {
  const BadInput& c = GetParam();
  c.files(*dir_);
  c.keys(*this);
  bool font_loaded = false;
  bool saw_main_menu = false;
  Vm().on_key_read = [&](const pc::Display& d, int reads) {
    if (reads == 0) {
      font_loaded = d.FontLoaded();
      saw_main_menu = true;
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
  EXPECT_TRUE(saw_main_menu);
  EXPECT_EQ(stdout_text_, "");  // never the abnormal end
  for (const auto& s : c.shown) EXPECT_TRUE(Showed(s)) << s;
  for (const auto& s : c.not_shown) EXPECT_FALSE(Showed(s)) << s;
  if (c.font_loaded >= 0) {
    EXPECT_EQ(font_loaded, c.font_loaded == 1);
  }
}

std::string Noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(gen() & 0xFF);
  return s;
}

std::string Long(char c) {
  return std::string(10000, c);
}

const auto kRead = [](BadInputTest& t) { BadInputTest::LoadAndRead(t); };
const auto kQuit = [](BadInputTest& t) { t.Vm().Type("B"); };

const std::vector<BadInput> kBadInputs = {
    {"index_of_73_bytes",
     [](TempDir& d) { BadInputTest::Catalogue(d, kWard, RecordBytes(Spell("Ward", 1, 0)) + "x"); },
     [](BadInputTest& t) {
       t.Vm().Type("FLbad");
       t.Vm().Type(kEnter);
       t.Vm().Type(kEnter);
       t.Vm().Type("R");  // nothing left to read
       t.Vm().Type(kEnter);
       t.Vm().Type("B");  // nothing to lose: no question
     },
     {"Disk or memory error. Data lost", "No data stored!"},
     {"1 spells loaded.", "Quit program?"}},
    {"name_longer_than_60",
     [](TempDir& d) {
       SpellRecord r = Spell(std::string(60, 'N'), 1, 0);
       std::string bytes = RecordBytes(r);
       bytes[0] = static_cast<char>(200);  // a length byte no name may have
       BadInputTest::Catalogue(d, kWard, bytes);
     },
     kRead,
     {"1 spells loaded.", "** " + std::string(60, 'N') + " **", "Ash rises."},
     {"Error reading spell file."}},
    {"text_file_number_19",
     [](TempDir& d) { BadInputTest::Catalogue(d, kWard, RecordBytes(Spell("Lost", 1, 0, 19))); },
     kRead,
     {"1 spells loaded.", "Error reading spell file."},
     {"** Lost **"}},
    {"text_file_number_255",
     [](TempDir& d) { BadInputTest::Catalogue(d, kWard, RecordBytes(Spell("Lost", 1, 0, 255))); },
     kRead,
     {"Error reading spell file."},
     {"** Lost **"}},
    {"offset_past_the_end",
     [](TempDir& d) {
       BadInputTest::Catalogue(d, kWard, RecordBytes(Spell("Far Ward", 3, 1000000)));
     },
     kRead,
     {"** Far Ward **", "Level: 3"},
     {"Range", "Ash rises.", "Error reading spell file."}},
    {"text_with_lf_only",
     [](TempDir& d) {
       BadInputTest::Catalogue(d, "Ward (EVOCATION)\nRange: 5 feet\n\nSmoke.\nMore smoke.\n\n\n",
                               RecordBytes(Spell("Ward", 1, 0)));
     },
     kRead,
     {"Range: 5 feet", "Smoke.", "More smoke."},
     {}},
    {"text_without_line_ends",
     [](TempDir& d) {
       BadInputTest::Catalogue(d, "Ward (EVOCATION) Range: 5 feet Smoke. More smoke.",
                               RecordBytes(Spell("Ward", 1, 0)));
     },
     kRead,
     {"** Ward **", "Level: 1"},  // the one line is the header, which is skipped
     {"Smoke."}},
    {"text_with_nul_bytes",
     [](TempDir& d) {
       BadInputTest::Catalogue(d,
                               Entry(std::string("Ward\0 (EVOCATION)", 17),
                                     {std::string("Range: 5\0feet", 13), "",
                                      std::string("Before\0After", 12), "Last line.", "", ""}),
                               RecordBytes(Spell("Ward", 1, 0)));
     },
     kRead,
     {"Range: 5 feet", "Before After", "Last line."},
     {}},
    {"character_26_in_the_middle",
     [](TempDir& d) {
       const std::string first =
           Entry("Ward (EVOCATION)", {"Range: 1", "", "Seen."}) + "\x1a" + "Hidden.\r\n\r\n\r\n";
       const std::string second = Entry("Mark (EVOCATION)", {"Range: 2", "", "After the mark."});
       BadInputTest::Catalogue(
           d, first + second,
           RecordBytes(Spell("Ward", 1, 0)) +
               RecordBytes(Spell("Mark", 1, static_cast<std::uint32_t>(first.size()))));
     },
     // The first spell ends at the mark; the second one, stored after it,
     // is read from its own byte.
     [](BadInputTest& t) { BadInputTest::LoadAndRead(t, "N"); },
     {"Seen.", "** Mark **", "After the mark."},
     {"Hidden."}},
    {"lines_of_10000_characters",
     [](TempDir& d) {
       BadInputTest::Catalogue(
           d,
           Entry("Ward " + Long('h'), {"Range: " + Long('r'), "Duration: 1 turn", "", Long('b'),
                                       "After the long line.", "", ""}),
           RecordBytes(Spell("Ward", 1, 0)));
     },
     kRead,
     {"Range: rrrr", "Duration: 1 turn", "bbbb", "After the long line."},
     {"hhhh"}},
    {"gothic_fnt_of_0_bytes",
     [](TempDir& d) { d.Write("gothic.fnt", ""); },
     kQuit,
     {"File", "Bye"},
     {},
     0},
    {"gothic_fnt_of_4095_bytes",
     [](TempDir& d) { d.Write("gothic.fnt", std::string(4095, '\x18')); },
     kQuit,
     {},
     {},
     0},
    {"gothic_fnt_of_4096_bytes_loads",
     [](TempDir& d) { d.Write("gothic.fnt", std::string(4096, '\x18')); },
     kQuit,
     {},
     {},
     1},
    {"spell_ini_of_binary_noise",
     [](TempDir& d) {
       d.Write("SPELL.INI", Noise(4096, 7));
       // With every setting at its default the spells are in this directory.
       d.Write("LEV_1.TXT", kWard);
       d.Write("BAD.IDX", RecordBytes(Spell("Ward", 1, 0)));
     },
     kRead,
     {"1 spells loaded.", "Ash rises."},
     {"Error reading spell file."}},
};

INSTANTIATE_TEST_SUITE_P(Files, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace grimwell::testing
