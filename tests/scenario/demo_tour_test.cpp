// The demo catalogue in the whole program, as `make run` starts it: its
// settings, its font, its index and its spell texts work together.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/read_settings.h"
#include "pc/display.h"
#include "support/scenario.h"

namespace grimwell::testing {
namespace {

class DemoTourTest : public ScenarioTest {};

TEST_F(DemoTourTest, LoadsTheDemoIndexAndReadsItsSpells) {
  CopyDemo();
  LoadIndex("SPELLS");
  WatchScreens();
  Keys("R");   // the first spell
  Keys("N");   // and the one after it
  Keys("B");   // back from the Read menu
  Keys("BY");  // Bye, yes
  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(Showed("64 spells loaded."));
  // The settings the run read, from the demo's SPELL.INI.
  const Settings settings = ReadSettings();
  EXPECT_EQ(settings.printer_name, "STANDARD");
  EXPECT_EQ(settings.magic_rate, 150);
  EXPECT_EQ(settings.lpt1, "PRINTER.OUT");

  // F, L, the six letters of the name, Enter and the key that closes the count.
  const std::size_t loaded = 10;
  ASSERT_GE(shots_.size(), loaded + 3);
  const auto first = ReaderRows(shots_[loaded + 1]);  // while the Read menu waits
  EXPECT_EQ(Trimmed(first[0]), "** MAGE LIGHT **");
  EXPECT_EQ(Trimmed(first[1]), "EVOCATION");
  EXPECT_EQ(first[3], "Level: 0");
  EXPECT_EQ(first[4], "Range: Touch");
  const auto second = ReaderRows(shots_[loaded + 2]);
  EXPECT_EQ(Trimmed(second[0]), "** Tidy Up **");
  EXPECT_EQ(second[3], "Level: 0");
}

TEST_F(DemoTourTest, LoadsTheGothicFont) {
  CopyDemo();
  WatchScreens();
  Keys("BY");
  EXPECT_EQ(Run(), 0);
  ASSERT_FALSE(shots_.empty());
  std::ifstream in(dir_->File("gothic.fnt"), std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 4096u);
  // The font is in place by the time the program waits for its first key.
  EXPECT_TRUE(shots_[0].FontLoaded());
  const auto& font = shots_[0].Font();
  EXPECT_EQ(std::string(font.begin(), font.end()), file);
}

}  // namespace
}  // namespace grimwell::testing
