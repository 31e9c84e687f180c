#include "commands/write_control.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "config/settings.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "platform/file_writes.h"
#include "printing/stand_in_programs.h"
#include "support/command_fixture.h"
#include "support/special_files.h"
#include "virtual/file_faults.h"

namespace grimwell::testing {
namespace {

using pc::kEnter;
using pc::kEsc;

constexpr const char* kDone = "    Done.    ";
// The question depends on the content and not on the target: names ask this one and descriptions
// ask the next, both for a disk file and for a printer.
constexpr const char* kNameRetry = "Device write error. Try again?";
constexpr const char* kLineRetry = "Printer device error. Try again?";

// Lines as the Write command ends them: LF, then CR.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n\r";
  return out;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  // The string carries its own length, so a zero byte stays part of it: Bytes({0x1B, 0x61, 0x00})
  // has three characters, where a C string would end after two.
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

std::string Spaces(std::size_t n) {
  return std::string(n, ' ');
}

std::set<std::string> Entries(const std::filesystem::path& path) {
  // A set makes the comparison independent of the order in which the directory lists its entries.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

std::set<std::string> Entries(const TempDir& dir) {
  return Entries(dir.Path());
}

class WriteControlTest : public CommandTest {
 protected:
  void Run() {
    failed_ = !WriteControl(*session_);
    EXPECT_EQ(Vm().KeysLeft(), 0u) << "the command ended before every key was used";
  }
  // Disk, the content's hot letter, the typed file name and Enter.
  void ToDisk(const std::string& content, const std::string& name) {
    Vm().Type("d");
    Vm().Type(content);
    Vm().Type(name);
    Vm().Type(kEnter);
  }
  std::string File(const std::string& name) const { return dir_->Read(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_->File(name)); }
  void SetPrinter(const std::string& printer_name, const std::string& lpt1) {
    settings_.printer_name = printer_name;
    settings_.lpt1 = lpt1;
    settings_.lpt1_given = true;
  }
  // How many key reads happened with the text on screen.
  int ScreensWith(const std::string& text) const {
    const auto& screens = backend_.screens_at_reads;
    return static_cast<int>(
        std::count_if(screens.begin(), screens.end(),
                      [&](const std::string& s) { return s.find(text) != std::string::npos; }));
  }
  // Makes the text files of the spells and tags every one of them.
  void MakeTagged(const std::vector<SpellEntry>& spells) {
    MakeCatalogue(spells);
    for (catalogue_->GoFirst(); !catalogue_->AtEnd(); catalogue_->GoNext()) catalogue_->SetTag();
    catalogue_->ReadStatus();
  }
  // Clears the file fault while a question is on screen, as if the disk had
  // room again when the user answers.
  void ClearFaultAtQuestion(const std::string& question) {
    Vm().on_key_read = [question](const pc::Display& d, int) {
      if (platform::VirtualBackend::ScreenText(d).find(question) != std::string::npos) {
        platform::ClearFileFaults();
      }
    };
  }
};

// The FIREBALL of level 3 with school bit 5 and the FIREBALL description.
const SpellEntry kFireball{.name = "FIREBALL", .level = 3, .schools = {5}, .reversible = true};
// The name is padded to 30 characters (8 + 22) and the level field to 50 (19 + 31). With LF and CR
// that makes 82 bytes, the number the failure budgets below start from.
const std::string kFireballLine =
    "FIREBALL" + Spaces(22) + "Lv: 3 Sc: EVOCATION" + Spaces(31) + "\x0A\x0D";
// Each line costs its length plus two bytes. The range, the duration and the two lines of the body
// are not set in kFireball; they are what the fixture supplies for a spell without its own.
const std::string kFireballText =
    Lines({"** FIREBALL **", "EVOCATION", "* Reversible *", "", "Level: 3", "Range: 10 yards",
           "Duration: 1 turn", "", "The caster speaks the words.", "Then it is done.", "", ""});
const SpellEntry kSleep{.name = "Sleep",
                        .level = 1,
                        .schools = {0, 1},
                        .attributes = {"Range: 30 yards"},
                        .body = {"Creatures fall asleep."}};
// Same widths as above: 5 + 25 for the name and 29 + 21 for the level field, so a second line
// begins at byte 82 and its level field at byte 112.
const std::string kSleepLine =
    "Sleep" + Spaces(25) + "Lv: 1 Sc: CHARM / ENCHANTMENT" + Spaces(21) + "\x0A\x0D";
const std::string kSleepText = Lines({"** Sleep **", "CHARM / ENCHANTMENT", "", "Level: 1",
                                      "Range: 30 yards", "", "Creatures fall asleep.", "", ""});

TEST_F(WriteControlTest, FireballNameLineIsEightyCharactersThenLfCr) {
  MakeCatalogue({{.name = "Light"}, kFireball, {.name = "Magic Missile"}});
  ShowMainWindow();
  Tag({"FIREBALL"});
  ToDisk("n", "fire.txt");
  Vm().Type(" ");
  Run();
  // The typed name comes back upper-cased, and the file takes that name.
  ASSERT_TRUE(Exists("FIRE.TXT"));
  EXPECT_FALSE(Exists("fire.txt"));
  EXPECT_EQ(File("FIRE.TXT"), kFireballLine);
  EXPECT_EQ(kFireballLine.size(), 82u);
  EXPECT_TRUE(Showed("File name:"));
  EXPECT_TRUE(Showed(kDone));
  EXPECT_FALSE(failed_);
  EXPECT_EQ(TaggedNames(), std::vector<std::string>{"FIREBALL"});
}

// As on DOS, a typed name that ends in a dot names the file without it.
TEST_F(WriteControlTest, ANameEndingInADotNamesTheFileWithoutIt) {
  MakeCatalogue({kFireball});
  ShowMainWindow();
  Tag({"FIREBALL"});
  ToDisk("n", "newname.");
  Vm().Type(" ");
  Run();
  EXPECT_EQ(File("NEWNAME"), kFireballLine);
  EXPECT_FALSE(Exists("NEWNAME."));
  EXPECT_TRUE(Showed(kDone));
}

TEST_F(WriteControlTest, NamesAreCutAtThirtyAndSchoolsAtFifty) {
  const std::string long_name = "Abcdefghij Klmnopqrst Uvwxyz 1234";  // 33 characters
  // The two-digit level takes one more column inside the fixed 50, which leaves 39 characters for
  // the schools where a one-digit level leaves 40. Wish has no school, so those 40 columns are
  // blanks.
  MakeCatalogue({{.name = long_name, .level = 10, .schools = {0, 1, 2, 3, 4}},
                 {.name = "Untagged"},
                 {.name = "Shield", .level = 1, .schools = {6}},
                 {.name = "Wish", .level = 9, .schools = {}}});
  ShowMainWindow();
  Tag({long_name, "Shield", "Wish"});
  ToDisk("n", "names.txt");
  Vm().Type(" ");
  Run();
  // "Lv: 10 Sc: CHARM / ENCHANTMENT / ILLUSION / PHANTASM / ALTERATION" cut at 50.
  const std::string expected = "Abcdefghij Klmnopqrst Uvwxyz 1" +
                               std::string("Lv: 10 Sc: CHARM / ENCHANTMENT / ILLUSION / PHANTA") +
                               "\x0A\x0D" + "Shield" + Spaces(24) + "Lv: 1 Sc: ABJURATION" +
                               Spaces(30) + "\x0A\x0D" + "Wish" + Spaces(26) +
                               "Lv: 9 Sc: " + Spaces(40) + "\x0A\x0D";
  EXPECT_EQ(File("NAMES.TXT"), expected);
  EXPECT_TRUE(Showed(kDone));
}

// The fields of a name line from records at the edges: a name of 60
// characters, markup in a name (left out, as on a printer), a level of three
// digits, school bits above 15 (no school) and all sixteen schools.
TEST_F(WriteControlTest, NameLinesOfRecordsAtTheEdges) {
  const std::string sixty(60, 'x');
  std::vector<int> all_schools;
  for (int bit = 0; bit < 16; ++bit) all_schools.push_back(bit);
  MakeCatalogue({{.name = sixty, .level = 0, .schools = {15}},
                 {.name = "Ice ~B+~Storm~B-~", .level = 4, .schools = {13, 16}},
                 {.name = "Beyond", .level = 200, .schools = {16, 31}},
                 {.name = "Every", .level = 255, .schools = all_schools}});
  ShowMainWindow();
  Tag({sixty, "Ice ~B+~Storm~B-~", "Beyond", "Every"});
  ToDisk("n", "edges.txt");
  Vm().Type(" ");
  Run();
  const std::string expected = std::string(30, 'x') + "Lv: 0 Sc: METAMAGIC" + Spaces(31) +
                               "\x0A\x0D" + "Ice Storm" + Spaces(13) + "Lv: 4 Sc: ELEMENTAL" +
                               Spaces(31) + "\x0A\x0D" + "Beyond" + Spaces(24) +
                               "Lv: 200 Sc: " + Spaces(38) + "\x0A\x0D" + "Every" + Spaces(25) +
                               "Lv: 255 Sc: CHARM / ENCHANTMENT / ILLUSION / PHANT" + "\x0A\x0D";
  EXPECT_EQ(File("EDGES.TXT"), expected);
  EXPECT_TRUE(Showed(kDone));
}

TEST_F(WriteControlTest, DescriptionFileHoldsThePlainLinesOfTheTaggedSpellsOnly) {
  // The untagged Light stands between the two tagged spells, so the result also shows that a
  // skipped spell leaves no gap and that the catalogue order is kept.
  MakeCatalogue({kFireball, {.name = "Light"}, kSleep});
  ShowMainWindow();
  Tag({"FIREBALL", "Sleep"});
  ToDisk("d", "book.txt");
  Vm().Type(" ");
  Run();
  EXPECT_EQ(File("BOOK.TXT"), kFireballText + kSleepText);
  EXPECT_TRUE(Showed(kDone));
  EXPECT_FALSE(failed_);
}

// Esc typed once the run is going ends it after the line being written:
// what was written stays, "Option canceled!" is shown and "Done." is not.
// A key typed after the Esc leaves the run going, as in the grep.
TEST_F(WriteControlTest, EscDuringTheRunEndsItAfterTheCurrentLine) {
  struct Case {
    const char* content;
    std::vector<pc::PcKey> keys;  // waiting once the run has begun
    std::string written;
  };
  const std::vector<Case> cases = {
      {"n", {pc::kEsc}, kFireballLine},
      {"d", {pc::kEsc}, Lines({"** FIREBALL **"})},
      {"n", {pc::CharKey('a'), pc::kEsc}, kFireballLine},
      {"n", {pc::kEsc, pc::CharKey('a')}, kFireballLine + kSleepLine},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ResetCatalogue();
    MakeTagged({kFireball, kSleep});
    ShowMainWindow();
    Vm().screens_at_reads.clear();
    const std::string name = "esc" + std::to_string(i) + ".txt";
    ToDisk(c.content, name);
    // The prompt drops the keys waiting when it ends: these come after that.
    int polls = 1;
    for (const pc::PcKey key : c.keys) {
      Vm().TypeAfterPolls(key, polls);
      polls = 0;
    }
    Vm().Type(" ");
    Run();
    const bool cancelled = c.keys.back() == pc::kEsc;
    EXPECT_EQ(File("ESC" + std::to_string(i) + ".TXT"), c.written);
    EXPECT_EQ(Showed("Option canceled!"), cancelled);
    EXPECT_EQ(Showed(kDone), !cancelled);
    EXPECT_FALSE(failed_);
  }
}

// A run over an old file that Esc ends leaves the old file as it was, with
// no temporary file beside it.
TEST_F(WriteControlTest, EscOverAnOldFileLeavesItWhole) {
  const std::string old = "the old file, kept\n\r";
  for (const std::string content : {"n", "d"}) {
    SCOPED_TRACE(content);
    ResetCatalogue();
    MakeTagged({kFireball, kSleep});
    ShowMainWindow();
    Vm().screens_at_reads.clear();
    dir_->Write("OLD.TXT", old);
    ToDisk(content, "old.txt");
    Vm().Type("y");  // overwrite
    // Waiting when the run first looks at the keyboard, after its first line.
    Vm().TypeAfterPolls(pc::kEsc, 0);
    Vm().Type(" ");
    Run();
    EXPECT_EQ(File("OLD.TXT"), old);
    EXPECT_TRUE(Showed("Option canceled!"));
    EXPECT_FALSE(Showed(kDone));
    EXPECT_EQ(Entries(*dir_), (std::set<std::string>{"OLD.TXT", "SPELLS"}));
    EXPECT_FALSE(failed_);
  }
}

TEST_F(WriteControlTest, NoTaggedSpellWritesAnEmptyFileAndSaysDone) {
  for (const std::string content : {"n", "d"}) {
    SCOPED_TRACE(content);
    ResetCatalogue();
    MakeCatalogue({kFireball, kSleep});
    ShowMainWindow();
    Vm().screens_at_reads.clear();
    ToDisk(content, "empty.txt");
    Vm().Type(" ");
    Run();
    ASSERT_TRUE(Exists("EMPTY.TXT"));
    EXPECT_EQ(File("EMPTY.TXT"), "");
    EXPECT_TRUE(Showed(kDone));
    std::filesystem::remove(dir_->File("EMPTY.TXT"));
  }
}

TEST_F(WriteControlTest, EmptyCatalogueShowsNoMenu) {
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_FALSE(Showed("~Disk"));
  EXPECT_FALSE(failed_);
}

TEST_F(WriteControlTest, OnlyHotLettersChooseAndBackReturnsFromEitherMenu) {
  const std::vector<std::vector<pc::PcKey>> scripts = {
      {kEsc, pc::CharKey('x'), pc::CharKey('b')},
      {pc::CharKey('D'), kEsc, pc::CharKey('B')},
      {pc::CharKey('p'), pc::CharKey('b')},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.size());
    ResetCatalogue();
    MakeCatalogue({kFireball});
    ShowMainWindow();
    Tag({"FIREBALL"});
    Vm().screens_at_reads.clear();
    for (const auto& k : script) Vm().Type(k);
    Run();
    EXPECT_FALSE(Showed("File name:"));
    EXPECT_FALSE(Showed("!!!"));
    EXPECT_FALSE(failed_);
  }
  EXPECT_TRUE(Showed("Disk         Printer       Back"));
  EXPECT_TRUE(Showed("Names           Descriptions           Back"));
}

TEST_F(WriteControlTest, CancelledFileNameOrRefusedOverwriteWritesNothing) {
  struct Case {
    std::string name;
    std::vector<pc::PcKey> keys;
  };
  const std::vector<Case> cases = {
      {"Esc in the prompt", {pc::CharKey('a'), kEsc}},
      {"empty name", {kEnter}},
      {"overwrite refused",
       {pc::CharKey('o'), pc::CharKey('l'), pc::CharKey('d'), kEnter, pc::CharKey('n')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCatalogue();
    MakeCatalogue({kFireball});
    ShowMainWindow();
    Tag({"FIREBALL"});
    dir_->Write("OLD", "kept");
    Vm().screens_at_reads.clear();
    Vm().Type("d");
    Vm().Type("n");
    for (const auto& k : c.keys) Vm().Type(k);
    Vm().Type(" ");
    Run();
    EXPECT_TRUE(Showed("Option canceled."));
    EXPECT_FALSE(Showed(kDone));
    EXPECT_EQ(File("OLD"), "kept");
    EXPECT_EQ(c.name == "overwrite refused", Showed("Overwrite the file?"));
    EXPECT_FALSE(failed_);
  }
}

TEST_F(WriteControlTest, OverwriteAcceptedReplacesTheFile) {
  MakeCatalogue({kFireball});
  ShowMainWindow();
  Tag({"FIREBALL"});
  dir_->Write("OLD.TXT", "a much longer text that was there before the write");
  ToDisk("n", "old.txt");
  Vm().Type("y");
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("Overwrite the file?"));
  EXPECT_EQ(File("OLD.TXT"), kFireballLine);
}

TEST_F(WriteControlTest, FileThatCannotBeCreated) {
  MakeCatalogue({kFireball});
  ShowMainWindow();
  Tag({"FIREBALL"});
  // The directory does not exist and is not created for the user, so the command goes from the
  // prompt straight to its message; there is no question to answer in between.
  ToDisk("n", "nodir/x.txt");
  Vm().Type(" ");
  Run();
  EXPECT_TRUE(Showed("Imposible to create the file."));
  EXPECT_FALSE(Showed(kDone));
  EXPECT_FALSE(Exists("nodir"));
}

TEST_F(WriteControlTest, PrinterNameChoosesTheDriver) {
  const std::string epson_start =
      Bytes({0x1B, 0x43, 0x48, 0x1B, 0x33, 0x25, 0x1B, 0x4E, 0x0C}) +  // set-up
      Bytes({0x1B, 0x50, 0x1B, 0x51, 0x4B, 0x1B, 0x6C, 0x05}) +        // pitch 10
      Bytes({0x1B, 0x4D, 0x1B, 0x51, 0x5A, 0x1B, 0x6C, 0x06});         // pitch 12
  struct Case {
    std::string printer;
    bool prints;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"EPSON", true, epson_start + kFireballLine},
      {"STANDARD", true, kFireballLine},
      {"", true, kFireballLine},
      {"epson", false, ""},
      {"Standard", false, ""},
      {"HP", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer);
    ResetCatalogue();
    MakeCatalogue({kFireball});
    ShowMainWindow();
    Tag({"FIREBALL"});
    SetPrinter(c.printer, dir_->File("lpt1.prn"));
    Vm().screens_at_reads.clear();
    Vm().Type("p");
    Vm().Type("n");
    Vm().Type(" ");
    Run();
    EXPECT_EQ(Showed("Printer driver not found."), !c.prints);
    EXPECT_EQ(Showed(kDone), c.prints);
    EXPECT_EQ(Exists("lpt1.prn"), c.prints);
    if (c.prints) {
      EXPECT_EQ(File("lpt1.prn"), c.expected);
    }
    std::filesystem::remove(dir_->File("lpt1.prn"));
  }
}

TEST_F(WriteControlTest, EpsonDescriptionsCarryTheControlSequences) {
  MakeCatalogue({kSleep});
  ShowMainWindow();
  Tag({"Sleep"});
  SetPrinter("EPSON", dir_->File("lpt1.prn"));
  Vm().Type("p");
  Vm().Type("d");
  Vm().Type(" ");
  Run();
  const std::string esc_e = Bytes({0x1B, 0x45});
  const std::string esc_f = Bytes({0x1B, 0x46});
  const std::string centre = Bytes({0x1B, 0x61, 0x01});
  const std::string left = Bytes({0x1B, 0x61, 0x00});
  const std::string text = File("lpt1.prn");
  // substr throws when its start lies beyond the end, so a short output has to stop the test here.
  // The 25 bytes skipped below are the start sequence of the EPSON driver.
  ASSERT_GT(text.size(), 25u);
  // The two heading lines are wrapped in both the esc_e and the centre sequences and undone before
  // LF and CR. In an attribute line only the word before the colon is wrapped, and body lines
  // carry no sequence.
  EXPECT_EQ(text.substr(25), esc_e + centre + "** Sleep **" + esc_f + left + "\n\r" + esc_e +
                                 centre + "CHARM / ENCHANTMENT" + esc_f + left + "\n\r" + "\n\r" +
                                 esc_e + "Level" + esc_f + ": 1\n\r" + esc_e + "Range" + esc_f +
                                 ": 30 yards\n\r" + "\n\r" + "Creatures fall asleep.\n\r" + "\n\r" +
                                 "\n\r");
}

TEST_F(WriteControlTest, PrinterNotOnLineAsksUntilReadyOrRefused) {
  // The port is a file in a directory that is not there yet.
  const std::string port = dir_->File("spool/lpt1.prn");
  {
    SCOPED_TRACE("given up");
    MakeCatalogue({kFireball});
    ShowMainWindow();
    Tag({"FIREBALL"});
    SetPrinter("STANDARD", port);
    for (const char* k : {"p", "n", "y", "y", "n", " "}) Vm().Type(k);
    Run();
    EXPECT_EQ(ScreensWith("Printer isn't on line... try again?"), 3);
    EXPECT_TRUE(Showed("Option canceled!"));
    EXPECT_FALSE(Showed(kDone));
    EXPECT_FALSE(failed_);
  }
  {
    SCOPED_TRACE("ready after the second question");
    Vm().screens_at_reads.clear();
    // The printer comes on line while the second question waits.
    const int before = Vm().key_reads;
    Vm().on_key_read = [&](const pc::Display&, int reads) {
      if (reads == before + 3) std::filesystem::create_directories(dir_->File("spool"));
    };
    for (const char* k : {"p", "n", "y", "y", " "}) Vm().Type(k);
    Run();
    EXPECT_EQ(ScreensWith("Printer isn't on line... try again?"), 2);
    EXPECT_EQ(File("spool/lpt1.prn"), kFireballLine);
    EXPECT_TRUE(Showed(kDone));
  }
}

TEST_F(WriteControlTest, PortThatCannotBeOpenedOrSetUp) {
  // A spooler that cannot be started: the port is ready (lp is there) but
  // does not open.
  StandInPrograms programs(false);
  {
    std::ofstream lp(programs.Bin() / "lp");
    lp << "#!/nonexistent/interpreter\n";
  }
  ::chmod((programs.Bin() / "lp").c_str(), 0755);
  struct Case {
    std::string printer;
    std::string lpt1;
    std::string message;  // with the character after it in the box
  };
  std::vector<Case> cases = {
      {"EPSON", "lp", "Printer device error "},
      {"STANDARD", "lp", "Printer device error."},
  };
  // Opens, but takes no byte: the Epson set-up fails (a device of the
  // test's own, made as /dev/full is).
  if (testing::MakeFullDevice(dir_->File("FULL"))) {
    cases.push_back({"EPSON", dir_->File("FULL"), "Printer device error "});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer + " " + c.lpt1);
    ResetCatalogue();
    MakeCatalogue({kFireball});
    ShowMainWindow();
    Tag({"FIREBALL"});
    SetPrinter(c.printer, c.lpt1);
    Vm().screens_at_reads.clear();
    for (const char* k : {"p", "n", " "}) Vm().Type(k);
    Run();
    EXPECT_TRUE(Showed(c.message));
    EXPECT_EQ(ScreensWith("Printer device error"), 1);
    EXPECT_FALSE(Showed(kDone));
    EXPECT_FALSE(failed_);
  }
}

TEST_F(WriteControlTest, NameWriteFailureAsksAgainForEitherHalf) {
  struct Case {
    std::string name;
    std::int64_t budget;  // bytes written before the fault
    std::vector<std::string> answers;
    bool clear_at_question;  // the fault goes away while asking
    std::string expected;
    bool done;
  };
  const std::string first = kFireballLine;
  const std::string second_name = "Sleep" + Spaces(25);
  const std::vector<Case> cases = {
      {"name field, yes", 82, {"y"}, true, first + kSleepLine, true},
      {"level field, yes", 112, {"y"}, true, first + kSleepLine, true},
      {"name field, no", 82, {"n"}, false, first, false},
      {"level field, no", 112, {"n"}, false, first + second_name, false},
      {"lasting fault, yes then no", 112, {"y", "n"}, false, first + second_name, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCatalogue();
    MakeTagged({kFireball, kSleep});
    ShowMainWindow();
    Vm().screens_at_reads.clear();
    Vm().on_key_read = nullptr;
    if (c.clear_at_question) ClearFaultAtQuestion(kNameRetry);
    ToDisk("n", "names.txt");
    for (const auto& a : c.answers) Vm().Type(a);
    if (c.done) Vm().Type(" ");
    platform::FailWritesAfter(c.budget);
    Run();
    platform::ClearFileFaults();
    EXPECT_EQ(ScreensWith(kNameRetry), static_cast<int>(c.answers.size()));
    EXPECT_EQ(File("NAMES.TXT"), c.expected);
    EXPECT_EQ(Showed(kDone), c.done);
    EXPECT_FALSE(Showed("!!!") && !c.done) << "a refused retry ends without a message";
    EXPECT_FALSE(failed_);
    std::filesystem::remove(dir_->File("NAMES.TXT"));
  }
}

TEST_F(WriteControlTest, DescriptionWriteFailureAsksAgainForTheLine) {
  // The fault strikes at the fourth line of the second description.
  const std::string first_three = Lines({"** Sleep **", "CHARM / ENCHANTMENT", ""});
  const auto budget = static_cast<std::int64_t>(kFireballText.size() + first_three.size());
  struct Case {
    std::string name;
    std::vector<std::string> answers;
    bool clear_at_question;
    std::string expected;
    bool done;
  };
  const std::vector<Case> cases = {
      {"yes", {"y"}, true, kFireballText + kSleepText, true},
      {"no", {"n"}, false, kFireballText + first_three, false},
      {"lasting fault, yes then no", {"y", "n"}, false, kFireballText + first_three, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCatalogue();
    MakeTagged({kFireball, kSleep});
    ShowMainWindow();
    Vm().screens_at_reads.clear();
    Vm().on_key_read = nullptr;
    if (c.clear_at_question) ClearFaultAtQuestion(kLineRetry);
    ToDisk("d", "book.txt");
    for (const auto& a : c.answers) Vm().Type(a);
    Vm().Type(" ");
    platform::FailWritesAfter(budget);
    Run();
    platform::ClearFileFaults();
    EXPECT_EQ(ScreensWith(kLineRetry), static_cast<int>(c.answers.size()));
    EXPECT_EQ(File("BOOK.TXT"), c.expected);
    EXPECT_EQ(Showed(kDone), c.done);
    EXPECT_EQ(Showed("Error reading description."), !c.done);
    EXPECT_FALSE(failed_);
    std::filesystem::remove(dir_->File("BOOK.TXT"));
  }
}

// A disk that fills up in the middle of a write takes the first part of
// it. That part is cut off again before the retry, so yes once there is room
// gives the undisturbed run byte for byte; no leaves a new file in whole
// fields and lines.
TEST_F(WriteControlTest, AShortWriteIsTakenBackBeforeTheRetry) {
  const std::string sleep_first_three = Lines({"** Sleep **", "CHARM / ENCHANTMENT", ""});
  const auto description_line =
      static_cast<std::int64_t>(kFireballText.size() + sleep_first_three.size());
  struct Case {
    std::string name;
    std::string content;
    std::int64_t budget;  // bytes that reach the file before it is full
    std::string answer;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"inside a name field", "n", 82 + 10, "y", kFireballLine + kSleepLine},
      {"inside the level field", "n", 82 + 30 + 20, "y", kFireballLine + kSleepLine},
      {"between LF and CR", "n", 82 + 80 + 1, "y", kFireballLine + kSleepLine},
      {"inside a description line", "d", description_line + 4, "y", kFireballText + kSleepText},
      {"between LF and CR of a description line", "d", description_line + 9, "y",
       kFireballText + kSleepText},
      {"inside a name field, no", "n", 82 + 10, "n", kFireballLine},
      {"inside the level field, no", "n", 82 + 30 + 20, "n", kFireballLine + "Sleep" + Spaces(25)},
      {"inside a description line, no", "d", description_line + 4, "n",
       kFireballText + sleep_first_three},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCatalogue();
    MakeTagged({kFireball, kSleep});
    ShowMainWindow();
    Vm().screens_at_reads.clear();
    Vm().on_key_read = nullptr;
    const std::string question = c.content == "n" ? kNameRetry : kLineRetry;
    if (c.answer == "y") ClearFaultAtQuestion(question);
    ToDisk(c.content, "out.txt");
    Vm().Type(c.answer);
    if (c.answer == "y" || c.content == "d") Vm().Type(" ");
    platform::FailWritesAfter(c.budget);
    Run();
    platform::ClearFileFaults();
    EXPECT_EQ(ScreensWith(question), 1);
    EXPECT_EQ(File("OUT.TXT"), c.expected);
    EXPECT_EQ(Showed(kDone), c.answer == "y");
    EXPECT_FALSE(failed_);
    std::filesystem::remove(dir_->File("OUT.TXT"));
    EXPECT_EQ(Entries(*dir_), std::set<std::string>{"SPELLS"}) << "no temporary file left";
  }
}

// Write over an old file goes to a file beside it, which takes its place
// when the run ends. A run given up after a failed write leaves the old
// file byte for byte and no temporary file; a run that ends with "Error
// reading description." for a spell file that cannot be read keeps what was
// written, in place of the old file.
TEST_F(WriteControlTest, AnOldFileStaysWholeUnlessTheRunEnds) {
  const std::string old = "the old file, kept\n\r" + std::string(500, 'o');
  struct Case {
    std::string name;
    std::string content;
    std::int64_t budget;  // -1: no fault
    bool remove_text_file;
    std::string expected;
    std::string end_message;
  };
  const std::vector<Case> cases = {
      {"names given up", "n", 82 + 10, false, old, ""},
      {"descriptions given up", "d", 40, false, old, "Error reading description."},
      {"a spell file that cannot be read", "d", -1, true, kSleepText, "Error reading description."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCatalogue();
    MakeTagged({kSleep, kFireball});
    ShowMainWindow();
    if (c.remove_text_file) std::filesystem::remove(spells_dir_ + "LEV_3.TXT");
    dir_->Write("OLD.TXT", old);
    ::chmod(dir_->File("OLD.TXT").c_str(), 0640);
    Vm().screens_at_reads.clear();
    // The questions and messages of the run, and those of them seen while
    // the old file was still whole.
    int seen = 0;
    int seen_whole = 0;
    Vm().on_key_read = [&](const pc::Display& d, int) {
      const std::string screen = platform::VirtualBackend::ScreenText(d);
      for (const char* text : {kNameRetry, kLineRetry, "Error reading description."}) {
        if (screen.find(text) == std::string::npos) continue;
        ++seen;
        if (dir_->Read("OLD.TXT") == old) ++seen_whole;
      }
    };
    ToDisk(c.content, "old.txt");
    Vm().Type("y");  // overwrite
    if (c.budget >= 0) Vm().Type("n");
    if (!c.end_message.empty()) Vm().Type(" ");
    platform::FailWritesAfter(c.budget);
    Run();
    platform::ClearFileFaults();
    EXPECT_EQ(File("OLD.TXT"), c.expected);
    struct stat st {};
    ASSERT_EQ(::stat(dir_->File("OLD.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    if (!c.end_message.empty()) {
      EXPECT_TRUE(Showed(c.end_message));
    }
    EXPECT_FALSE(Showed(kDone));
    EXPECT_GE(seen, 1);
    EXPECT_EQ(seen_whole, seen);
    EXPECT_EQ(Entries(*dir_), (std::set<std::string>{"OLD.TXT", "SPELLS"}))
        << "no temporary file left";
    EXPECT_FALSE(failed_);
  }
}

// On a real disk that fills up (a small tmpfs), the run that met the full
// disk and was answered yes once there was room is byte for byte the
// undisturbed run; given up over an old file, the old file stays whole.
TEST_F(WriteControlTest, ARealFullDiskAnsweredYesWritesTheUndisturbedRun) {
  SmallDisk disk(dir_->File("SMALL"), 32 * 1024);
  if (!disk.Usable()) GTEST_SKIP() << "no small disk to fill up: " << disk.WhyNot();
  std::vector<SpellEntry> spells;
  for (int i = 0; i < 200; ++i) {
    spells.push_back(
        {.name = "Spell number " + std::to_string(1000 + i), .body = {std::string(20, 'b')}});
  }
  const std::string old(100, 'o');
  for (const std::string content : {"n", "d"}) {
    SCOPED_TRACE(content);
    ResetCatalogue();
    MakeTagged(spells);
    ShowMainWindow();
    Vm().on_key_read = nullptr;
    ToDisk(content, "whole.txt");
    Vm().Type(" ");
    Run();
    const std::string whole = File("WHOLE.TXT");
    std::filesystem::remove(dir_->File("WHOLE.TXT"));
    ASSERT_GT(whole.size(), 12000u);
    ASSERT_LT(whole.size(), 24000u);
    const std::string question = content == "n" ? kNameRetry : kLineRetry;
    for (const bool retry : {true, false}) {
      SCOPED_TRACE(retry ? "yes" : "no");
      // Two pages of the disk's eight are left for the file being written.
      for (const std::string& name : Entries(disk.Path())) std::filesystem::remove(disk.File(name));
      dir_->Write("SMALL/OLD.TXT", old);
      dir_->Write("SMALL/FILLER", std::string(5 * 4096, 'f'));
      Vm().screens_at_reads.clear();
      Vm().on_key_read = [&](const pc::Display& d, int) {
        if (platform::VirtualBackend::ScreenText(d).find(question) != std::string::npos) {
          std::filesystem::remove(disk.File("FILLER"));  // room again
        }
      };
      ToDisk(content, "small/old.txt");
      Vm().Type("y");  // overwrite
      Vm().Type(retry ? "y" : "n");
      if (retry || content == "d") Vm().Type(" ");
      Run();
      EXPECT_EQ(ScreensWith(question), 1);
      if (retry) {
        const std::string written = File("SMALL/OLD.TXT");
        EXPECT_EQ(written.size(), whole.size());
        EXPECT_TRUE(written == whole) << "nothing written twice, nothing lost";
        EXPECT_TRUE(Showed(kDone));
      } else {
        EXPECT_EQ(File("SMALL/OLD.TXT"), old);
        EXPECT_FALSE(Showed(kDone));
      }
      EXPECT_EQ(Entries(disk.Path()), std::set<std::string>{"OLD.TXT"});
    }
  }
}

// Write to a disk file gathers its fields and lines into blocks: a run of
// thousands of spells takes a handful of write(2) calls, not one a field.
// A disk that fills up in a later block still meets the run at the field or
// line the fault lies in: the question comes once, yes (with room again)
// writes the undisturbed run byte for byte, and no leaves a new file of
// every byte before that field or line, and nothing of it.
TEST_F(WriteControlTest, ARunGoesOutInBlocksAndAFaultInOneIsMetAtItsFieldOrLine) {
  std::vector<SpellEntry> spells;
  for (int i = 0; i < 4000; ++i) {
    spells.push_back({.name = "Spell number " + std::to_string(10000 + i),
                      .level = i % 10,
                      .attributes = {"Range: " + std::to_string(i) + " yards"},
                      .body = {std::string(40 + i % 50, 'b'), "The end."}});
  }
  MakeTagged(spells);
  ShowMainWindow();
  static int write_calls = 0;
  const platform::WriteFunction counted = [](int fd, const void* data, std::size_t size) {
    ++write_calls;
    return ::write(fd, data, size);
  };
  for (const std::string content : {"n", "d"}) {
    SCOPED_TRACE(content);
    Vm().on_key_read = nullptr;
    write_calls = 0;
    platform::SetWriteFunction(counted);
    ToDisk(content, "whole.txt");
    Vm().Type(" ");
    Run();
    platform::SetWriteFunction(nullptr);
    const std::string whole = File("WHOLE.TXT");
    std::filesystem::remove(dir_->File("WHOLE.TXT"));
    ASSERT_GT(whole.size(), 300000u);
    EXPECT_LE(write_calls, static_cast<int>(whole.size() / 65536) + 2);
    // Where each field or line begins: a name line is two fields.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < whole.size();) {
      starts.push_back(at);
      if (content == "n") {
        starts.push_back(at + 30);
        at += 82;
      } else {
        at = whole.find("\n\r", at) + 2;
      }
    }
    const std::string question = content == "n" ? kNameRetry : kLineRetry;
    for (const std::size_t budget : {whole.size() - 7, whole.size() * 3 / 4 + 1, starts[2500]}) {
      const std::size_t begun = *(std::upper_bound(starts.begin(), starts.end(), budget) - 1);
      for (const bool retry : {true, false}) {
        SCOPED_TRACE(std::to_string(budget) + (retry ? " yes" : " no"));
        Vm().screens_at_reads.clear();
        Vm().on_key_read = nullptr;
        if (retry) ClearFaultAtQuestion(question);
        ToDisk(content, "out.txt");
        Vm().Type(retry ? "y" : "n");
        if (retry || content == "d") Vm().Type(" ");
        platform::FailWritesAfter(static_cast<std::int64_t>(budget));
        Run();
        platform::ClearFileFaults();
        EXPECT_EQ(ScreensWith(question), 1);
        const std::string written = File("OUT.TXT");
        EXPECT_EQ(written.size(), retry ? whole.size() : begun);
        EXPECT_TRUE(written == (retry ? whole : whole.substr(0, begun)));
        std::filesystem::remove(dir_->File("OUT.TXT"));
      }
    }
  }
}

// A printer port that is a plain file on a disk that fills up: a write the
// disk cut short is taken back before it is tried again, so a run answered
// yes once there is room prints what the undisturbed run prints.
TEST_F(WriteControlTest, APrinterFileOnAFullDiskAnsweredYesGetsTheUndisturbedRun) {
  SmallDisk disk(dir_->File("SMALL"), 32 * 1024);
  if (!disk.Usable()) GTEST_SKIP() << "no small disk to fill up: " << disk.WhyNot();
  std::vector<SpellEntry> spells;
  for (int i = 0; i < 200; ++i) {
    spells.push_back(
        {.name = "Spell number " + std::to_string(1000 + i), .body = {std::string(20, 'b')}});
  }
  for (const std::string content : {"n", "d"}) {
    SCOPED_TRACE(content);
    ResetCatalogue();
    MakeTagged(spells);
    ShowMainWindow();
    Vm().on_key_read = nullptr;
    SetPrinter("STANDARD", dir_->File("whole.prn"));
    for (const char* k : {"p", content.c_str(), " "}) Vm().Type(k);
    Run();
    const std::string whole = File("whole.prn");
    ASSERT_GT(whole.size(), 12000u);
    ASSERT_LT(whole.size(), 24000u);
    const std::string question = content == "n" ? kNameRetry : kLineRetry;
    // Two pages of the disk's eight are left for the printer's file.
    for (const std::string& name : Entries(disk.Path())) std::filesystem::remove(disk.File(name));
    dir_->Write("SMALL/FILLER", std::string(5 * 4096, 'f'));
    Vm().screens_at_reads.clear();
    Vm().on_key_read = [&](const pc::Display& d, int) {
      if (platform::VirtualBackend::ScreenText(d).find(question) != std::string::npos) {
        std::filesystem::remove(disk.File("FILLER"));  // room again
      }
    };
    SetPrinter("STANDARD", disk.File("LPT1.PRN"));
    for (const char* k : {"p", content.c_str(), "y", " "}) Vm().Type(k);
    Run();
    EXPECT_EQ(ScreensWith(question), 1);
    const std::string printed = File("SMALL/LPT1.PRN");
    EXPECT_EQ(printed.size(), whole.size());
    EXPECT_TRUE(printed == whole) << "nothing printed twice, nothing lost";
    EXPECT_TRUE(Showed(kDone));
  }
}

TEST_F(WriteControlTest, MissingSpellFileEndsTheRunAndKeepsWhatWasWritten) {
  MakeTagged({kSleep, kFireball});
  ShowMainWindow();
  std::filesystem::remove(spells_dir_ + "LEV_3.TXT");
  ToDisk("d", "book.txt");
  Vm().Type(" ");
  Run();
  // Sleep comes first in the catalogue, so its description is complete before the text of FIREBALL
  // is looked for. There was no old file here, and what was written is kept.
  EXPECT_EQ(File("BOOK.TXT"), kSleepText);
  EXPECT_TRUE(Showed("Error reading description."));
  EXPECT_FALSE(Showed(kDone));
  EXPECT_FALSE(failed_);
}

TEST_F(WriteControlTest, SpoolerJobsAreTextForTheStandardPrinterAndRawForEpson) {
  // A name and a body with code page 437 characters: "Flèche", a box.
  const SpellEntry fleche{.name =
                              "Fl\x8A"
                              "che",
                          .level = 2,
                          .schools = {5},
                          .body = {"\xC9\xCD\xBB a box \xC8\xCD\xBC"}};
  const std::string epson_start =
      Bytes({0x1B, 0x43, 0x48, 0x1B, 0x33, 0x25, 0x1B, 0x4E, 0x0C}) +  // set-up
      Bytes({0x1B, 0x50, 0x1B, 0x51, 0x4B, 0x1B, 0x6C, 0x05}) +        // pitch 10
      Bytes({0x1B, 0x4D, 0x1B, 0x51, 0x5A, 0x1B, 0x6C, 0x06});         // pitch 12
  const std::string level_field = "Lv: 2 Sc: EVOCATION" + Spaces(31) + "\n\r";
  struct Case {
    std::string printer;
    std::string lpt1;
    std::string content;
    std::string args;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"STANDARD", "lp:PDF", "n", "-o\ndocument-format=text/plain\n-t\ngrimwell: names\n-d\nPDF\n",
       "Flèche" + Spaces(24) + level_field + kFireballLine},
      {"", "lp", "d", "-o\ndocument-format=text/plain\n-t\ngrimwell: descriptions\n",
       Lines({"** Flèche **", "EVOCATION", "", "Level: 2", "Range: 10 yards", "Duration: 1 turn",
              "", "╔═╗ a box ╚═╝", "", ""}) +
           kFireballText},
      {"EPSON", "lp:raw", "n", "-o\nraw\n-t\ngrimwell: names\n-d\nraw\n",
       epson_start +
           "Fl\x8A"
           "che" +
           Spaces(24) + level_field + kFireballLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer + " " + c.lpt1 + " " + c.content);
    StandInPrograms programs;
    programs.AddRecorder("lp");
    programs.Add("lpstat", "echo \"$2 accepting requests since Jan 01 00:00\"");
    ResetCatalogue();
    MakeTagged({fleche, kFireball});
    ShowMainWindow();
    SetPrinter(c.printer, c.lpt1);
    Vm().screens_at_reads.clear();
    for (const char* k : {"p", c.content.c_str(), " "}) Vm().Type(k);
    Run();
    EXPECT_EQ(programs.Read("lp", "args"), c.args);
    EXPECT_EQ(programs.Read("lp", "input"), c.input);
    EXPECT_TRUE(Showed(kDone));
  }
}

TEST_F(WriteControlTest, DeviceGetsCodePageBytesFromEitherDriver) {
  const SpellEntry fleche{.name =
                              "Fl\x8A"
                              "che",
                          .level = 2,
                          .schools = {5}};
  for (const char* printer : {"STANDARD", "EPSON"}) {
    SCOPED_TRACE(printer);
    ResetCatalogue();
    MakeTagged({fleche});
    ShowMainWindow();
    SetPrinter(printer, dir_->File("lpt1.prn"));
    for (const char* k : {"p", "n", " "}) Vm().Type(k);
    Run();
    const std::string out = File("lpt1.prn");
    EXPECT_NE(out.find("Fl\x8A"
                       "che" +
                       Spaces(24) + "Lv: 2"),
              std::string::npos);
    EXPECT_EQ(out.find("Flèche"), std::string::npos);
  }
}

TEST_F(WriteControlTest, SpoolerThatRejectsTheJobAtTheEndIsNoSuccess) {
  StandInPrograms programs;
  // The program reads its whole input, so no write fails. The refusal is known only from the exit
  // status when the job is closed, and that must be enough to replace the success message.
  programs.Add("lp", "cat > /dev/null\nexit 2");
  MakeCatalogue({kFireball});
  ShowMainWindow();
  Tag({"FIREBALL"});
  SetPrinter("STANDARD", "lp");
  for (const char* k : {"p", "n", " "}) Vm().Type(k);
  Run();
  EXPECT_TRUE(Showed("Printer device error."));
  EXPECT_FALSE(Showed(kDone));
  EXPECT_FALSE(failed_);
}

TEST_F(WriteControlTest, SpoolerThatGoesAwayMidRunLeadsToTheRetryQuestions) {
  // Every spooler job takes its first 1000 bytes and ends; the rest, far more
  // than a pipe holds, cannot be written. Yes to the question starts a new
  // job with the piece whose write failed; no ends the run.
  StandInPrograms programs;
  const std::string input = programs.Record("lp", "input");
  programs.Add("lp", "i=1\nwhile [ -e '" + input + "'.$i ]; do i=$((i+1)); done\nhead -c 1000 > '" +
                         input + "'.$i\nexit 0");
  struct Case {
    std::string content;
    std::string question;
    std::string end_message;  // "" for none
  };
  const std::vector<Case> cases = {
      {"n", kNameRetry, ""},
      {"d", kLineRetry, "Error reading description."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    std::filesystem::remove(input + ".1");
    std::filesystem::remove(input + ".2");
    ResetCatalogue();
    std::vector<SpellEntry> spells;
    std::string expected;
    std::vector<std::size_t> piece_starts;  // where each write of the run begins
    // Enough that each of the two jobs outruns a pipe's buffer.
    const int count = c.content == "n" ? 4000 : 1500;
    for (int i = 0; i < count; ++i) {
      const std::string name = "Spell " + std::to_string(1000 + i);
      const std::string body(200, 'x');
      spells.push_back({.name = name, .body = {body}});
      if (c.content == "n") {
        piece_starts.push_back(expected.size());
        expected += name + Spaces(20);
        piece_starts.push_back(expected.size());
        expected += "Lv: 1 Sc: EVOCATION" + Spaces(31) + "\n\r";
      } else {
        for (const auto& line :
             {"** " + name + " **", std::string("EVOCATION"), std::string(),
              std::string("Level: 1"), std::string("Range: 10 yards"),
              std::string("Duration: 1 turn"), std::string(), body, std::string(), std::string()}) {
          piece_starts.push_back(expected.size());
          expected += Lines({line});
        }
      }
    }
    MakeTagged(spells);
    ShowMainWindow();
    SetPrinter("STANDARD", "lp");
    Vm().screens_at_reads.clear();
    for (const char* k : {"p", c.content.c_str(), "y", "n"}) Vm().Type(k);
    if (!c.end_message.empty()) Vm().Type(" ");
    Run();
    EXPECT_EQ(ScreensWith(c.question), 2);
    EXPECT_FALSE(Showed(kDone));
    if (!c.end_message.empty()) {
      EXPECT_TRUE(Showed(c.end_message));
    }
    // The first job got the start of the run; the second, started by yes,
    // begins with a whole piece of it, later on.
    EXPECT_EQ(programs.Read("lp", "input.1"), expected.substr(0, 1000));
    const std::string second = programs.Read("lp", "input.2");
    ASSERT_EQ(second.size(), 1000u);
    std::size_t at = std::string::npos;
    for (std::size_t start : piece_starts) {
      if (start >= 1000 && expected.compare(start, second.size(), second) == 0) {
        at = start;
        break;
      }
    }
    EXPECT_NE(at, std::string::npos) << second.substr(0, 80);
    EXPECT_FALSE(failed_);
  }
}

TEST_F(WriteControlTest, BoxOrLineListThatCannotBeMadeIsFatal) {
  {
    SCOPED_TRACE("no room for the file name prompt");
    MakeTagged({kFireball});
    ShowMainWindow();
    pc::TheMemory().SetBudget(pc::TheMemory().Used() + 10);
    for (const char* k : {"d", "n"}) Vm().Type(k);
    Run();
    EXPECT_TRUE(failed_);
    EXPECT_FALSE(Showed("!!!"));
  }
  {
    SCOPED_TRACE("no room for the line list");
    SetPrinter("STANDARD", dir_->File("lpt1.prn"));
    Vm().screens_at_reads.clear();
    for (const char* k : {"p", "d"}) Vm().Type(k);
    Run();
    EXPECT_TRUE(failed_);
    EXPECT_FALSE(Showed("!!!"));
    EXPECT_EQ(File("lpt1.prn"), "");
  }
}

}  // namespace
}  // namespace grimwell::testing
