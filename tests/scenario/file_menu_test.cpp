// The File menu in the whole program: loading with every outcome, saving
// with its questions, and the main window while a menu waits.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scenario.h"
#include "virtual/file_faults.h"

namespace grimwell::testing {
namespace {

using pc::kDown;
using pc::kEnter;
using pc::kEsc;

class FileMenuTest : public ScenarioTest {
 protected:
  std::vector<SpellEntry> Spells(int n) {
    std::vector<SpellEntry> v;
    for (int i = 0; i < n; ++i)
      v.push_back({.name = "Spell " + std::to_string(i + 1), .level = i % 11});
    return v;
  }
  // The main window as the last key read saw it: shown with a double frame?
  pc::Display last_;
  void WatchLastScreen() {
    Vm().on_key_read = [this](const pc::Display& d, int) { last_ = d; };
  }
};

TEST_F(FileMenuTest, LoadOutcomes) {
  MakeCatalogue(Spells(12), "TWELVE.IDX");
  dir_->Write("EMPTY.IDX", "");
  dir_->Write("BAD.IDX", std::string(73, 'x'));
  // More spells than a 16-bit count holds: the message still gives the count.
  dir_->Write("BIG.IDX", std::string(std::size_t{72} * 40000, '\0'));
  struct Case {
    const char* name;
    const char* message;
    bool window_shown;
  };
  for (const Case c :
       {Case{"twelve", "12 spells loaded.", true}, Case{"empty", "0 spells loaded.", true},
        Case{"big", "40000 spells loaded.", true},
        Case{"bad", "Disk or memory error. Data lost", false},
        Case{"missing", "File doesn't exists", false}}) {
    SCOPED_TRACE(c.name);
    Vm().screens_at_reads.clear();
    WatchLastScreen();
    LoadIndex(c.name);
    Keys("B");
    if (std::string(c.message).find("spells loaded") != std::string::npos) Keys("Y");
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Showed(c.message));
    // At Bye, the main window's double frame is there exactly after a load.
    EXPECT_EQ(last_.At(18, 5).ch == 0xC9, c.window_shown);
  }
}

TEST_F(FileMenuTest, EnterOnAnEmptyMainWindowDoesNotSpoilTheNextLoad) {
  MakeCatalogue(Spells(12), "TWELVE.IDX");
  dir_->Write("EMPTY.IDX", "");
  LoadIndex("empty");
  Key(kEnter);  // tags nothing: the empty window has no spell under its bar
  LoadIndex("twelve");
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("0 spells loaded."));
  EXPECT_TRUE(Showed("12 spells loaded."));
  EXPECT_FALSE(Showed("Disk or memory error. Data lost"));
}

TEST_F(FileMenuTest, FailedLoadEmptiesTheCatalogueAndHidesTheWindow) {
  MakeCatalogue(Spells(3), "GOOD.IDX");
  dir_->Write("BAD.IDX", std::string(72 * 2 + 5, '\0'));
  WatchLastScreen();
  LoadIndex("good");
  Keys("FLY");  // the old data question, answered yes
  Keys("bad");
  Key(kEnter);
  Key(kEnter);  // closes the error
  Keys("B");    // nothing to lose now: quits without a question
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Old index data will be lost!"));
  EXPECT_TRUE(Showed("Disk or memory error. Data lost"));
  EXPECT_NE(last_.At(18, 5).ch, 0xC9);
  EXPECT_FALSE(Showed("Quit program?"));
}

TEST_F(FileMenuTest, MissingFileKeepsTheOldCatalogueEvenAfterYes) {
  MakeCatalogue(Spells(3), "GOOD.IDX");
  LoadIndex("good");
  Keys("FLY");
  Keys("nothere");
  Key(kEnter);
  Key(kEnter);
  Keys("BY");  // still spells to lose: the question comes
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("File doesn't exists"));
  EXPECT_TRUE(Showed("Quit program?"));
}

TEST_F(FileMenuTest, CancelledLoads) {
  MakeCatalogue(Spells(3), "GOOD.IDX");
  LoadIndex("good");
  Keys("FLN");  // refuses to lose the old data
  Key(kEnter);
  Keys("FLY");
  Key(kEsc);  // leaves the prompt
  Key(kEnter);
  Keys("FLY");
  Key(kEnter);  // an empty name
  Key(kEnter);
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  int cancels = 0;
  for (const auto& s : Vm().screens_at_reads)
    if (s.find("Action canceled") != std::string::npos) ++cancels;
  EXPECT_EQ(cancels, 3);
}

TEST_F(FileMenuTest, SaveAsksBeforeOverwritingWithTheCompletedName) {
  MakeCatalogue(Spells(3), "GOOD.IDX");
  const std::string before = dir_->Read("GOOD.IDX");
  LoadIndex("good");
  Keys("FS");
  Keys("good");
  Key(kEnter);
  Keys("N");
  Key(kEnter);  // closes "Action canceled"
  Keys("FS");
  Keys("copy");
  Key(kEnter);  // a new file: no question, no message
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Overwrite old GOOD.IDX?"));
  EXPECT_TRUE(Showed("Action canceled"));
  EXPECT_EQ(dir_->Read("GOOD.IDX"), before);
  EXPECT_EQ(dir_->Read("COPY.IDX"), before);
}

TEST_F(FileMenuTest, SaveWithIndexDirCompletesTheNameInThatDirectory) {
  MakeCatalogue(Spells(2), "GOOD.IDX");
  std::filesystem::create_directory(dir_->Path() / "IDX");
  dir_->Write("SPELL.INI", "SPELLS=SPELLS\r\nINDEX=IDX\r\n");
  std::filesystem::rename(dir_->Path() / "GOOD.IDX", dir_->Path() / "IDX" / "GOOD.IDX");
  LoadIndex("good");
  Keys("FS");
  Keys("good");
  Key(kEnter);
  Keys("Y");
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("Overwrite old IDX\\GOOD.IDX?"));
}

// With an INDEX of 58 characters, "Overwrite old " and the completed name
// do not fit a question box: the name is shown cut in its middle, the box
// fits the screen with nothing drawn outside it, and Y saves.
TEST_F(FileMenuTest, OverwriteQuestionForALongNameFitsAndTheSaveGoesOn) {
  const std::string index_dir = "THE_CATALOGUES_OF_THE_GUILD_OF_WIZARDS_AND_OF_HIGH_PRIEST\\";
  ASSERT_EQ(index_dir.size(), 58u);
  const std::string host_dir = index_dir.substr(0, 57);
  MakeCatalogue(Spells(3), "GOOD.IDX");
  std::filesystem::create_directory(dir_->Path() / host_dir);
  std::filesystem::rename(dir_->Path() / "GOOD.IDX", dir_->Path() / host_dir / "GOOD.IDX");
  dir_->Write(host_dir + "/OTHER.IDX", std::string(72, 'x'));
  dir_->Write("SPELL.INI", "SPELLS=SPELLS\r\nINDEX=" + index_dir + "\r\n");
  LoadIndex("good");
  WatchScreens();
  Keys("FS");
  Keys("other");
  Key(kEnter);
  Keys("Y");
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  const std::string name = index_dir + "OTHER.IDX";  // 67 characters
  const std::string question =
      "Overwrite old " + name.substr(0, 22) + "..." + name.substr(name.size() - 23) + "?";
  ASSERT_EQ(question.size(), 63u);
  std::size_t at = 0;
  while (at < shots_.size() &&
         platform::VirtualBackend::RowText(shots_[at], 12).find(question) == std::string::npos) {
    ++at;
  }
  ASSERT_LT(at + 1, shots_.size()) << "the question was never shown";
  const pc::Display& asked = shots_[at];
  EXPECT_EQ(asked.At(1, 10).ch, 0xC9);
  EXPECT_EQ(asked.At(79, 10).ch, 0xBB);
  EXPECT_EQ(asked.At(1, 14).ch, 0xC8);
  EXPECT_EQ(asked.At(79, 14).ch, 0xBC);
  for (std::size_t i = 0; i < question.size(); ++i) {
    EXPECT_EQ(asked.At(9 + static_cast<int>(i), 12).ch, static_cast<std::uint8_t>(question[i]))
        << i;
  }
  // Outside the box the screen is the one the next key read sees, the box
  // gone again (only the menu bar has gone back to the main menu).
  const pc::Display& after = shots_[at + 1];
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if ((row >= 10 && row <= 14 && col <= 79) || row == 24) continue;
      EXPECT_EQ(asked.At(col, row), after.At(col, row)) << col << "," << row;
    }
  }
  EXPECT_FALSE(Showed("File writting error"));
  EXPECT_EQ(dir_->Read(host_dir + "/OTHER.IDX"), dir_->Read(host_dir + "/GOOD.IDX"));
}

TEST_F(FileMenuTest, SaveFailuresAndAnEmptyCatalogue) {
  Keys("FS");
  Key(kEnter);  // "No data stored!"
  MakeCatalogue(Spells(3), "GOOD.IDX");
  LoadIndex("good");
  Keys("FS");
  Keys("nodir\\x");
  Key(kEnter);
  Key(kEnter);  // closes the error
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Showed("No data stored!"));
  EXPECT_TRUE(Showed("File writting error"));
}

TEST_F(FileMenuTest, SaveThatFailsMidwayKeepsTheOldFile) {
  std::vector<SpellEntry> many = Spells(40);
  MakeCatalogue(many, "GOOD.IDX");
  const std::string before = dir_->Read("GOOD.IDX");
  LoadIndex("good");
  Key(pc::CharKey(13));  // tags the first spell: the catalogue differs from the file
  Keys("FS");
  Keys("good");
  Key(kEnter);
  Keys("Y");
  Vm().on_key_read = [](const pc::Display&, int reads) {
    if (reads == 15) platform::FailWritesAfter(72 * 10);
  };
  Key(kEnter);  // closes "File writting error"
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  platform::ClearFileFaults();
  EXPECT_TRUE(Showed("File writting error"));
  EXPECT_EQ(dir_->Read("GOOD.IDX"), before);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_->Path())) ++files;
  EXPECT_EQ(files, 3u);  // GOOD.IDX, SPELL.INI, SPELLS: no partial file left
}

TEST_F(FileMenuTest, CreditsRepaintTheScreenAndTheMainWindowComesBackOnlyOnceLoaded) {
  MakeCatalogue(Spells(3), "GOOD.IDX");
  dir_->Write("CREDITS.TXT", "Made by us\r\n");
  std::vector<pc::Display> seen;
  Vm().on_key_read = [&](const pc::Display& d, int) { seen.push_back(d); };
  Keys("FC");  // before any load
  LoadIndex("good");
  Keys("FC");
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(seen.size(), 14u);
  // After the first credits: the set-up screen, no main window.
  const pc::Display& first = seen[2];
  EXPECT_EQ(first.At(18, 5).ch, 0xB1);
  EXPECT_EQ(first.At(18, 5).attr, 0x01);
  EXPECT_EQ(first.At(5, 24).ch, 'F') << "the main menu line is back";
  // After the second: the main window with its spells and bar.
  const pc::Display& second = seen[12];
  EXPECT_EQ(second.At(18, 5).ch, 0xC9);
  std::string name;
  for (int col = 20; col < 27; ++col) name += static_cast<char>(second.At(col, 6).ch);
  EXPECT_EQ(name, "Spell 1");
  EXPECT_EQ(second.At(30, 6).attr, 0x78);
}

TEST_F(FileMenuTest, ScrollAndTagInTheMainWindowWhileTheMenuWaits) {
  MakeCatalogue(Spells(30), "MANY.IDX");
  LoadIndex("many");
  for (int i = 0; i < 20; ++i) Key(kDown);
  Key(kEnter);  // tags spell 21: 16 rows, so the list scrolled by 5
  Keys("FS");
  Keys("out");
  Key(kEnter);
  WatchLastScreen();
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  // The last interior row (16) holds spell 21, tagged and under the bar.
  std::string name;
  for (int col = 20; col < 28; ++col) name += static_cast<char>(last_.At(col, 5 + 16).ch);
  EXPECT_EQ(name, "Spell 21");
  EXPECT_EQ(last_.At(19, 5 + 16).ch, 0xAF);
  EXPECT_EQ(last_.At(61, 5 + 16).ch, 0xAE);
  EXPECT_EQ(last_.At(30, 5 + 16).attr, 0x78);
  EXPECT_EQ(last_.At(20, 6).ch, 'S');
  EXPECT_EQ(last_.At(26, 6).ch, '6');
  // Saved without tags.
  EXPECT_EQ(dir_->Read("OUT.IDX"), dir_->Read("MANY.IDX"));
}

}  // namespace
}  // namespace grimwell::testing
