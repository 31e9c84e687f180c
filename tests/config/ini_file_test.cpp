#include "config/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/memory.h"
#include "platform/text_reader.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using grimwell::testing::TempDir;

class IniFileTest : public grimwell::testing::VirtualMachineTest {
 protected:
  TempDir dir_;
};

TEST_F(IniFileTest, LookupsByKey) {
  dir_.Write("t.ini",
             "  index \t=  C:\\Spells\\Idx \t\r\n"
             "no equals sign here\r\n"
             "=orphan value\r\n"
             "Printer=Epson\r\n"
             "printer=second\r\n"
             "A=b=c\r\n"
             "EMPTY=\r\n"
             "Mixed=MiXeD CaSe\n"
             "tabbed\x01=\x02value\x1F\r\n");
  IniFile ini(dir_.File("t.ini"));
  ASSERT_TRUE(ini.Ok());
  struct Case {
    const char* key;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"INDEX", "C:\\Spells\\Idx"},  // blanks and tabs around key, equals sign and value
      {"iNdEx", "C:\\Spells\\Idx"},  // keys match without regard to case
      {"PRINTER", "Epson"},          // the first of two lines with one key
      {"A", "b=c"},                  // further equals signs belong to the value
      {"EMPTY", ""},                 // a key with nothing after its equals sign
      {"MIXED", "MiXeD CaSe"},       // values keep their case
      {"TABBED", "value"},           // control characters are trimmed like blanks
      {"NO EQUALS SIGN HERE", ""},   // a line without "=" never matches
      {"ORPHAN VALUE", ""},
      {"MISSING", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.GetValue(c.key).str(), c.value) << c.key;
  EXPECT_TRUE(ini.HasKey("empty"));
  EXPECT_FALSE(ini.HasKey("missing"));
}

TEST_F(IniFileTest, OnlyLettersAToZAreFolded) {
  // The key is upper-cased for a..z only: code 0xE4 and its capital 0xC4 of
  // other code pages stay different.
  dir_.Write("t.ini", "k\xE4y=1\r\n");
  IniFile ini(dir_.File("t.ini"));
  ASSERT_TRUE(ini.Ok());
  EXPECT_EQ(ini.GetValue("K\xE4Y").str(), "1");
  EXPECT_EQ(ini.GetValue("K\xC4Y").str(), "");
}

TEST_F(IniFileTest, CursorIsLeftOnTheMatchingLine) {
  dir_.Write("t.ini", "one=1\r\ntwo=2\r\nthree=3\r\n");
  IniFile ini(dir_.File("t.ini"));
  ASSERT_TRUE(ini.Ok());
  EXPECT_EQ(ini.GetValue("TWO").str(), "2");
  EXPECT_EQ(ini.Lines()->CurrentString().str(), "two=2");
  EXPECT_EQ(ini.GetValue("NONE").str(), "");
  EXPECT_TRUE(ini.Lines()->AtEnd());
}

TEST_F(IniFileTest, EmptyFileFailsEveryLookupAtOnce) {
  dir_.Write("empty.ini", "");
  IniFile ini(dir_.File("empty.ini"));
  EXPECT_TRUE(ini.Ok());
  EXPECT_EQ(ini.GetValue("ANY").str(), "");
  EXPECT_TRUE(ini.LookupFailed());
  EXPECT_EQ(ini.GetValue("").str(), "");
}

TEST_F(IniFileTest, LinesFollowTheDosTextRules) {
  // Character 26 ends the file; a line over 255 characters is cut.
  dir_.Write("t.ini", "LONG=" + std::string(300, 'v') + "\r\nA=1\r\n\x1A" + "B=2\r\n");
  IniFile ini(dir_.File("t.ini"));
  ASSERT_TRUE(ini.Ok());
  EXPECT_EQ(ini.GetValue("LONG").str(), std::string(250, 'v'));
  EXPECT_EQ(ini.GetValue("A").str(), "1");
  EXPECT_EQ(ini.GetValue("B").str(), "");
  EXPECT_EQ(ini.Lines()->GetCount(), 2);
}

// Editors that save UTF-8 may begin the file with a byte order mark: it
// hides no key. Only the first line's mark is taken off.
TEST_F(IniFileTest, AByteOrderMarkBeforeTheFirstKeyIsSkipped) {
  dir_.Write("t.ini", "\xEF\xBB\xBFINDEX=C:\\IDX\r\n\xEF\xBB\xBFSPELLS=S\r\nGOTHIC=no\n");
  IniFile ini(dir_.File("t.ini"));
  ASSERT_TRUE(ini.Ok());
  EXPECT_EQ(ini.GetValue("INDEX").str(), "C:\\IDX");
  EXPECT_EQ(ini.Lines()->GetCount(), 3);
  EXPECT_EQ(ini.GetValue("SPELLS").str(), "");  // a mark inside the file belongs to its key
  EXPECT_EQ(ini.GetValue("GOTHIC").str(), "no");
  // A file of nothing but the mark is one empty line.
  dir_.Write("bom.ini", "\xEF\xBB\xBF");
  IniFile only(dir_.File("bom.ini"));
  ASSERT_TRUE(only.Ok());
  EXPECT_EQ(only.GetValue("INDEX").str(), "");
}

TEST_F(IniFileTest, MissingFileFailsConstruction) {
  IniFile ini(dir_.File("nothing.ini"));
  EXPECT_FALSE(ini.Ok());
  EXPECT_EQ(ini.Lines(), nullptr);
  EXPECT_EQ(ini.GetValue("A").str(), "");
}

// A file that opens but cannot be read: the process's own memory, read at
// address 0. Reading stops at once and construction says so.
TEST_F(IniFileTest, UnreadableFileIsNoEmptyFile) {
  std::error_code ec;
  std::filesystem::create_symlink("/proc/self/mem", dir_.Path() / "broken.ini", ec);
  platform::TextReader probe;
  ShortString line;
  if (ec || !probe.Open(dir_.File("broken.ini")) || probe.ReadLine(line)) {
    GTEST_SKIP() << "no unreadable file to be had here";
  }
  probe.Close();
  IniFile ini(dir_.File("broken.ini"));
  EXPECT_FALSE(ini.Ok());
  EXPECT_EQ(ini.GetValue("A").str(), "");
}

TEST_F(IniFileTest, NameIsFoundWithoutRegardToCase) {
  dir_.Write("spell.ini", "A=1\r\n");
  IniFile ini(dir_.File("SPELL.INI"));
  ASSERT_TRUE(ini.Ok());
  EXPECT_EQ(ini.GetValue("A").str(), "1");
}

TEST_F(IniFileTest, MemoryLimits) {
  dir_.Write("t.ini", "A=1\r\nB=2\r\nC=3\r\n");
  {
    // Not more than 18 bytes free: construction fails before reading.
    pc::TheMemory().SetBudget(18);
    IniFile ini(dir_.File("t.ini"));
    EXPECT_FALSE(ini.Ok());
    EXPECT_EQ(ini.Lines(), nullptr);
  }
  {
    // Room for the list but for only two lines: reading stops early and
    // keeps what it read.
    pc::TheMemory().SetBudget(2 * NodeBudget(4) + 4);
    IniFile ini(dir_.File("t.ini"));
    EXPECT_FALSE(ini.Ok());
    ASSERT_NE(ini.Lines(), nullptr);
    EXPECT_EQ(ini.Lines()->GetCount(), 2);
    EXPECT_EQ(ini.GetValue("B").str(), "2");
  }
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

TEST(IniFileSplitTest, KeyOfAndValueOf) {
  struct Case {
    std::string line, key, value;
  };
  const std::vector<Case> cases = {
      {"key=value", "key", "value"},
      {" \t key \t = \t value \t ", "key", "value"},
      {"no equals", "", ""},
      {"=v", "", "v"},
      {"k=", "k", ""},
      {"a = b = c ", "a", "b = c"},
      {"k = inner  blanks kept", "k", "inner  blanks kept"},
      {std::string("\0k\0=\0v\0", 7), "k", "v"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IniFile::KeyOf(c.line).str(), c.key) << c.line;
    EXPECT_EQ(IniFile::ValueOf(c.line).str(), c.value) << c.line;
  }
}

}  // namespace
}  // namespace grimwell
