/*
 * Checks ReadSettings from the outside: a test writes a settings file into a temporary directory
 * that is also the current directory, calls ReadSettings, which takes no path, and compares the
 * fields of the Settings it returns. Most tests go through the fixture's ReadFrom, so file text
 * goes in and settings come out in one step. The cases cover defaults, trimming, length limits,
 * number clamping and files that cannot be read in full. The last two kinds of failure must look
 * exactly like having no file.
 */
#include "config/read_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "lists/linked_list.h"
#include "pc/memory.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using grimwell::testing::TempDir;

class ReadSettingsTest : public grimwell::testing::VirtualMachineTest {
 protected:
  // Reads settings from a fresh SPELL.INI of the given text.
  Settings ReadFrom(const std::string& ini) {
    // The name is the same on each call, so a loop over cases replaces the previous text and the
    // next read sees nothing of it.
    dir_.Write("SPELL.INI", ini);
    return ReadSettings();
  }

  TempDir dir_{true};  // the current directory while the test runs
};

// Shared by the tests in which no line of a file may take effect. A new setting needs its default
// added here, or those tests will not notice it leaking through.
void ExpectDefaults(const Settings& s) {
  EXPECT_EQ(s.index_dir.str(), "");
  EXPECT_EQ(s.spells_dir.str(), "");
  EXPECT_EQ(s.printer_name.str(), "");
  EXPECT_EQ(s.magic_rate, 100);
  EXPECT_TRUE(s.gothic_font);
  EXPECT_FALSE(s.lpt1_given);
  EXPECT_EQ(s.lpt1.str(), "");
  EXPECT_TRUE(s.mouse);
}

TEST_F(ReadSettingsTest, NoSettingsFileKeepsEveryDefault) {
  ExpectDefaults(ReadSettings());
}

TEST_F(ReadSettingsTest, EverySettingIsRead) {
  // ReadFrom returns by value; binding the result to a const reference keeps that temporary alive
  // until the end of the test.
  const Settings& s = ReadFrom(
      "index = C:\\IDX\r\n"
      "Spells=spells/\r\n"
      "PRINTER=EPSON\r\n"
      "MagicRate=450\r\n"
      "GOTHIC=NO\r\n"
      "LPT1=lp:Office\r\n");
  EXPECT_EQ(s.index_dir.str(), "C:\\IDX\\");
  // A forward slash does not count as a closing separator, so "spells/" still gets its backslash.
  EXPECT_EQ(s.spells_dir.str(), "spells/\\");
  EXPECT_EQ(s.printer_name.str(), "EPSON");
  EXPECT_EQ(s.magic_rate, 450);
  EXPECT_FALSE(s.gothic_font);
  EXPECT_TRUE(s.lpt1_given);
  EXPECT_EQ(s.lpt1.str(), "lp:Office");
}

TEST_F(ReadSettingsTest, SettingsFileIsFoundWithoutRegardToCase) {
  dir_.Write("spell.ini", "PRINTER=STANDARD\r\n");
  EXPECT_EQ(ReadSettings().printer_name.str(), "STANDARD");
}

TEST_F(ReadSettingsTest, DirectoriesEndInABackslash) {
  struct Case {
    std::string value, dir;
  };
  // 3 + 77 = 80 characters, the longest directory kept. The case of 79 shows the boundary: the
  // backslash makes it exactly 80.
  const std::string eighty = "D:\\" + std::string(77, 'S');
  const std::vector<Case> cases = {
      {"C:\\IDX", "C:\\IDX\\"},
      {"C:\\IDX\\", "C:\\IDX\\"},
      {"", ""},
      {eighty, eighty},  // full: no room for the backslash
      {eighty.substr(0, 79), eighty.substr(0, 79) + "\\"},
      {eighty + "TAIL", eighty},  // cut to 80 first
  };
  for (const auto& c : cases) {
    const Settings& s = ReadFrom("INDEX=" + c.value + "\r\nSPELLS=" + c.value + "\r\n");
    EXPECT_EQ(s.index_dir.str(), c.dir) << c.value;
    EXPECT_EQ(s.spells_dir.str(), c.dir) << c.value;
  }
}

TEST_F(ReadSettingsTest, PrinterNameIsCutTo80AndOtherwiseUnchanged) {
  EXPECT_EQ(ReadFrom("PRINTER=epson\r\n").printer_name.str(), "epson");
  // This text has no line end, so it also shows that a last line without one is read.
  EXPECT_EQ(ReadFrom("PRINTER=" + std::string(90, 'P')).printer_name.str(), std::string(80, 'P'));
}

TEST_F(ReadSettingsTest, MagicRateIsClampedTo100Through1000) {
  struct Case {
    std::string value;
    int rate;
  };
  // Clamping must work on the full number: 40000 held in signed 16 bits would be -25536 and give
  // 100, and -40000 would be 25536 and give 1000. Text after the digits is ignored, "$" starts a
  // hexadecimal number (1F4 is 500), and text with no number gives 100.
  const std::vector<Case> cases = {
      {"50", 100},           {"100", 100},    {"1000", 1000}, {"1001", 1000},  {"32767", 1000},
      {"40000", 1000},  // past 16 bits it stays above the highest rate
      {"99999999999", 1000}, {"-40000", 100}, {"250%", 250},  {"  300 ", 300}, {"$1F4", 500},
      {"abc", 100},          {"", 100},       {"-5", 100},    {"999", 999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFrom("MAGICRATE=" + c.value + "\r\n").magic_rate, c.rate) << c.value;
  }
  EXPECT_EQ(ReadFrom("INDEX=x\r\n").magic_rate, 100);  // no key at all
}

TEST_F(ReadSettingsTest, OnlyCapitalNoSwitchesTheFontOff) {
  struct Case {
    std::string value;
    bool gothic;
  };
  const std::vector<Case> cases = {{"NO", false}, {"No", true},  {"no", true},
                                   {"YES", true}, {"NO!", true}, {"", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFrom("GOTHIC=" + c.value + "\r\n").gothic_font, c.gothic) << c.value;
  }
  EXPECT_FALSE(ReadFrom("gothic =  NO \r\n").gothic_font);  // key case and blanks do not matter
}

TEST_F(ReadSettingsTest, OnlyCapitalNoLeavesTheMouseOff) {
  struct Case {
    std::string ini;
    bool mouse;
  };
  // The last case shows that the two NO switches are independent: turning the font off leaves the
  // mouse on.
  const std::vector<Case> cases = {
      {"MOUSE=NO\r\n", false}, {"mouse =  NO \r\n", false}, {"MOUSE=no\r\n", true},
      {"MOUSE=YES\r\n", true}, {"MOUSE=\r\n", true},        {"GOTHIC=NO\r\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFrom(c.ini).mouse, c.mouse) << c.ini;
}

TEST_F(ReadSettingsTest, PrinterDestinationIsGivenOnlyByItsKey) {
  const Settings& absent = ReadFrom("PRINTER=EPSON\r\n");
  EXPECT_FALSE(absent.lpt1_given);
  // An empty value and a missing key both leave lpt1 empty; lpt1_given is what tells them apart.
  const Settings& empty = ReadFrom("LPT1=\r\n");
  EXPECT_TRUE(empty.lpt1_given);
  EXPECT_EQ(empty.lpt1.str(), "");
  const Settings& path = ReadFrom("lpt1 = /dev/usb/lp0\r\n");
  EXPECT_TRUE(path.lpt1_given);
  EXPECT_EQ(path.lpt1.str(), "/dev/usb/lp0");
}

TEST_F(ReadSettingsTest, BinaryNoiseIsReadWithoutHarm) {
  // Bytes of every value, no character 26 (which would end the file early),
  // with real lines in the middle of it.
  std::string noise;
  // The fixed start value makes the noise the same on each run, and unsigned arithmetic wraps
  // around, so the sequence is well defined.
  std::uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    auto b = static_cast<char>((x >> 16) & 0xFF);
    if (b == 26) b = '=';
    noise += b;
  }
  // The line end before MAGICRATE closes the noise line; without it the key would be joined to the
  // noise and not match.
  const Settings& s =
      ReadFrom(noise.substr(0, 10000) + "\r\nMAGICRATE=700\r\nPRINTER=EPSON\r\nINDEX=C:\\IDX\r\n" +
               noise.substr(10000));
  EXPECT_EQ(s.magic_rate, 700);
  EXPECT_EQ(s.printer_name.str(), "EPSON");
  EXPECT_EQ(s.index_dir.str(), "C:\\IDX\\");
  EXPECT_EQ(s.spells_dir.str(), "");
  EXPECT_TRUE(s.gothic_font);
}

TEST_F(ReadSettingsTest, FileThatCannotBeReadWholeKeepsEveryDefault) {
  // Memory for only the first lines: the file counts as unreadable, so even
  // the keys that were read take no effect.
  dir_.Write("SPELL.INI", "INDEX=C:\\IDX\r\nMAGICRATE=500\r\nGOTHIC=NO\r\nPRINTER=EPSON\r\n");
  // With 16 bytes of margin per node this is 2 * 36 + 10 = 82 bytes. The first two lines take 13 +
  // 16 and 14 + 16, together 59; the third needs 26 more, which makes 85 and is refused.
  pc::TheMemory().SetBudget(2 * NodeBudget(20) + 10);
  ExpectDefaults(ReadSettings());
}

TEST_F(ReadSettingsTest, DirectoryNamedSpellIniKeepsEveryDefault) {
  // The name exists, yet there is no text behind it to read.
  std::filesystem::create_directory(dir_.Path() / "SPELL.INI");
  ExpectDefaults(ReadSettings());
}

}  // namespace
}  // namespace grimwell
