#include "printing/printer_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "printing/epson_sequences.h"
#include "printing/stand_in_programs.h"
#include "support/special_files.h"
#include "support/virtual_machine.h"
#include "virtual/file_faults.h"

namespace grimwell {
namespace {

using grimwell::testing::MakeFullDevice;
using grimwell::testing::StandInPrograms;
using grimwell::testing::TempDir;
using namespace std::string_literals;

// InitEpson sends this and then kPitch10 before the caller asks for anything, so expected Epson
// output opens with both.
const std::string kSetUp = "\x1B\x43\x48\x1B\x33\x25\x1B\x4E\x0C"s;
const std::string kPitch10 = "\x1B\x50\x1B\x51\x4B\x1B\x6C\x05"s;
const std::string kPitch12 = "\x1B\x4D\x1B\x51\x5A\x1B\x6C\x06"s;

class PrinterDriverTest : public grimwell::testing::VirtualMachineTest {
 protected:
  void SetUp() override {
    VirtualMachineTest::SetUp();
    SetLpt1(dir_.File("lpt1.prn"));
  }
  // The flag has to go with the value: an empty string given here means no printer, while an
  // untouched Settings falls back on the spooler found on PATH.
  void SetLpt1(const std::string& value) {
    settings_.lpt1 = value;
    settings_.lpt1_given = true;
  }
  // Call it after Done; before that, written bytes may still be in a buffer.
  std::string Printed() const { return dir_.Read("lpt1.prn"); }

  TempDir dir_;
  Settings settings_;  // what the printer ports are given
};

TEST(PrinterTranslateTest, StrippingRemovesEveryTildePair) {
  struct Case {
    std::string in, out;
  };
  // A tilde opens a stretch that runs to the next tilde, whatever is between them. In a~b~c~d the
  // stretch ~b~ goes, c stays, and the last tilde has no partner, so it takes the d with it: ac.
  const std::vector<Case> cases = {
      {"~E+~~C~** FIREBALL **~E-~~L~", "** FIREBALL **"},
      {"~E+~Level~E-~: 3", "Level: 3"},
      {"plain text", "plain text"},
      {"body with a ~ single tilde", "body with a "},  // to the end of the text
      {"~", ""},
      {"~~", ""},
      {"a~T~b", "ab"},  // unknown codes go too
      {"a~b~c~d", "ac"},
      {"~DW+~wide~DW-~ ~U+~under~U-~", "wide under"},
      {"\x1B\t\r\n", "\x1B\t\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripMarkup(c.in).str(), c.out) << c.in;
  }
}

TEST(PrinterTranslateTest, EpsonCodesBecomeTheirSequences) {
  struct Case {
    std::string in, out;
  };
  // Some literals are split because a hex escape swallows every hex digit after it: \x45a would be
  // read as one character. The s suffix keeps the text after a \x00, where a plain literal would
  // be cut.
  const std::vector<Case> cases = {
      {"~E+~Level~E-~: 3", "\x1B\x45Level\x1B\x46: 3"},
      {"~E+~~C~** X **~E-~~L~", "\x1B\x45\x1B\x61\x01** X **\x1B\x46\x1B\x61\x00"s},
      {"a~T~b", "a~T~b"},  // not one of the thirteen: printed as it stands
      {"lone ~ tilde", "lone ~ tilde"},
      {"~E+~a~E+~b",
       "\x1B\x45"
       "a\x1B\x45"
       "b"},
      // Table order: ~C~ goes before ~L~ can be seen, so its tilde is kept.
      {"~C~L~", "\x1B\x61\x01L~"},
      {"~E+~E-~",
       "\x1B\x45"
       "E-~"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EpsonTranslate(c.in).str(), c.out) << c.in;
  }
  // Each of the thirteen alone.
  const std::vector<std::string> bytes = {
      "\x1B\x61\x01"s, "\x1B\x61\x00"s, "\x1B\x61\x02"s, "\x1B\x45"s, "\x1B\x46"s,
      "\x1B\x2D\x01"s, "\x1B\x2D\x00"s, "\x1B\x34"s,     "\x1B\x35"s, "\x1B\x57\x01"s,
      "\x1B\x57\x00"s, "\x1B\x77\x01"s, "\x1B\x77\x00"s,
  };
  const std::vector<std::string> codes = {"~C~",  "~L~",  "~R~",   "~E+~",  "~E-~",  "~U+~", "~U-~",
                                          "~I+~", "~I-~", "~DW+~", "~DW-~", "~DH+~", "~DH-~"};
  // The loop indexes kEpsonCodes by the length of the list here, so unequal sizes must stop the
  // test first.
  ASSERT_EQ(kEpsonCodes.size(), codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(kEpsonCodes[i], codes[i]);
    // The angle brackets show that the text on both sides of a code is left alone.
    EXPECT_EQ(EpsonTranslate("<" + codes[i] + ">").str(), "<" + bytes[i] + ">") << codes[i];
  }
}

TEST_F(PrinterDriverTest, EpsonSetUpPitchesAndLines) {
  auto printer = InitEpson(1, settings_);
  ASSERT_NE(printer, nullptr);
  printer->SetPitch(12);
  printer->SetPitch(11);  // no such pitch: nothing
  printer->WriteLine("~E+~Level~E-~: 3");
  printer->WriteText("~T~tab");
  EXPECT_FALSE(printer->TakeError());
  printer->Done();
  EXPECT_FALSE(printer->TakeError());
  // Pitch 11 adds no bytes. WriteLine ends with LF then CR, in that order, and WriteText adds
  // nothing.
  EXPECT_EQ(Printed(), kSetUp + kPitch10 + kPitch12 + "\x1B\x45Level\x1B\x46: 3\x0A\x0D~T~tab");
}

TEST_F(PrinterDriverTest, EveryPitchSequence) {
  struct Case {
    std::int16_t n;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {10, kPitch10},
      {12, kPitch12},
      {15, "\x1B\x67\x1B\x51\x70\x1B\x6C\x08"s},
      {17, "\x1B\x0F\x1B\x51\x7D\x1B\x6C\x0C"s},
      {20, "\x1B\x4D\x0F\x1B\x51\x94\x1B\x6C\x0C"s},
      {0, ""},
      {11, ""},
      {-10, ""},
  };
  for (const auto& c : cases) {
    auto printer = InitEpson(1, settings_);
    ASSERT_NE(printer, nullptr);
    printer->SetPitch(c.n);
    printer->Done();
    // The file holds just this round's job, so opening the port must start it afresh. For 10 the
    // pitch sequence appears twice: SetPitch sends it even though the set-up already did.
    EXPECT_EQ(Printed(), kSetUp + kPitch10 + c.bytes) << c.n;
  }
}

TEST_F(PrinterDriverTest, PlainDriversStripAndIgnorePitch) {
  {
    auto printer = InitPort(1, settings_);
    ASSERT_NE(printer, nullptr);
    printer->SetPitch(12);
    printer->WriteLine("~E+~~C~** FIREBALL **~E-~~L~");
    printer->WriteLine("~E+~Level~E-~: 3");
    printer->Done();
    EXPECT_EQ(Printed(), "** FIREBALL **\x0A\x0DLevel: 3\x0A\x0D");
  }
  {
    auto file = InitFile(ShortString(dir_.File("names.txt")));
    ASSERT_NE(file, nullptr);
    file->SetPitch(10);
    // An unknown code is stripped here, though the Epson driver prints it. The trailing spaces
    // must survive, and the next write continues the same line.
    file->WriteText("FIREBALL~T~    ");
    file->WriteLine("Lv: 3");
    file->Done();
    EXPECT_EQ(dir_.Read("names.txt"), "FIREBALL    Lv: 3\x0A\x0D");
  }
}

TEST_F(PrinterDriverTest, WriteLineAlwaysEndsWithTheWholeLineEnd) {
  struct Case {
    std::string line, bytes;
  };
  // The line end has to be added after stripping and outside the 255 characters of a full line:
  // 255 in gives 257 bytes out.
  const std::vector<Case> cases = {
      {"", "\x0A\x0D"},
      {std::string(254, 'a'), std::string(254, 'a') + "\x0A\x0D"},
      {std::string(255, 'b'), std::string(255, 'b') + "\x0A\x0D"},
      {"body ~ rest of it", "body \x0A\x0D"},  // a lone tilde does not take the line end
  };
  for (const auto& c : cases) {
    auto file = InitFile(ShortString(dir_.File("out.txt")));
    ASSERT_NE(file, nullptr);
    file->WriteLine(c.line);
    file->Done();
    EXPECT_EQ(dir_.Read("out.txt"), c.bytes) << c.line.size();
  }
  // The Epson driver too, with codes in a full line.
  auto printer = InitEpson(1, settings_);
  ASSERT_NE(printer, nullptr);
  // 4 + 247 + 4 = 255 characters, of which each four-character code becomes two bytes.
  const std::string full = "~E+~" + std::string(247, 'c') + "~E-~";
  ASSERT_EQ(full.size(), 255u);
  printer->WriteLine(full);
  printer->Done();
  EXPECT_EQ(Printed(), kSetUp + kPitch10 + "\x1B\x45" + std::string(247, 'c') + "\x1B\x46\x0A\x0D");
}

TEST_F(PrinterDriverTest, WriteFailuresAreRememberedUntilTaken) {
  dir_.Write("out.txt", "old contents");
  auto file = InitFile(ShortString(dir_.File("out.txt")));
  ASSERT_NE(file, nullptr);
  file->WriteLine("first");
  EXPECT_FALSE(file->Failed());
  platform::FailWritesAfter(3);
  file->WriteLine("second");
  // Failed only looks; TakeError reports the error and clears it, so a second call finds nothing.
  EXPECT_TRUE(file->Failed());
  EXPECT_TRUE(file->TakeError());
  EXPECT_FALSE(file->TakeError());
  file->WriteLine("third");
  EXPECT_TRUE(file->TakeError());
  platform::ClearFileFaults();
  file->WriteLine("fourth");
  EXPECT_FALSE(file->Failed());  // a successful write clears it
  file->Done();
  EXPECT_FALSE(file->TakeError());
  // Opening dropped the old contents, and the refused lines left no part of themselves behind, so
  // a caller can write a line again without doubling it.
  EXPECT_EQ(dir_.Read("out.txt"),
            "first\x0A\x0D"
            "fourth\x0A\x0D");
  // After Done nothing more can be written.
  file->WriteLine("late");
  EXPECT_TRUE(file->TakeError());
}

TEST_F(PrinterDriverTest, FailedFlushInDoneSetsFailed) {
  if (!MakeFullDevice(dir_.File("full"))) GTEST_SKIP() << "making a device node needs root";
  auto file = InitFile(ShortString(dir_.File("full")));
  ASSERT_NE(file, nullptr);
  file->WriteLine("kept in the buffer");
  // A small line can sit in the buffer without an error, so a caller must ask for errors after
  // Done as well.
  file->Done();
  EXPECT_TRUE(file->TakeError());
}

TEST_F(PrinterDriverTest, DestinationsThatCannotBeOpened) {
  EXPECT_EQ(InitFile(ShortString(dir_.File("no/such/dir/out.txt"))), nullptr);
  EXPECT_EQ(InitFile(ShortString(dir_.Path().string())), nullptr);

  // Only LPT1 has a destination.
  EXPECT_TRUE(PrinterReady(1, settings_));
  EXPECT_FALSE(PrinterReady(2, settings_));
  EXPECT_FALSE(PrinterReady(0, settings_));
  EXPECT_EQ(InitPort(2, settings_), nullptr);

  // A queue name with a space or a semicolon, a command with arguments and an empty value are all
  // refused, by the ready check and by both ways of opening.
  for (const char* value : {"lp:bad queue", "lp -d x", "", "lp:;rm"}) {
    SetLpt1(value);
    EXPECT_FALSE(PrinterReady(1, settings_)) << value;
    EXPECT_EQ(InitPort(1, settings_), nullptr) << value;
    EXPECT_EQ(InitEpson(1, settings_), nullptr) << value;
  }
  SetLpt1(dir_.File("missing/lpt1.prn"));
  EXPECT_FALSE(PrinterReady(1, settings_));
  EXPECT_EQ(InitEpson(1, settings_), nullptr);
}

TEST_F(PrinterDriverTest, EpsonSetUpThatCannotBeWrittenFails) {
  if (!MakeFullDevice(dir_.File("full"))) GTEST_SKIP() << "making a device node needs root";
  SetLpt1(dir_.File("full"));
  EXPECT_NE(InitPort(1, settings_), nullptr);  // the port itself opens
  // The set-up bytes must be seen to fail before InitEpson returns, so a driver that is not null
  // has sent them.
  EXPECT_EQ(InitEpson(1, settings_), nullptr);
}

TEST_F(PrinterDriverTest, SpoolerReceivesWhatTheDriverWrites) {
  StandInPrograms programs;
  programs.AddRecorder("lp");
  SetLpt1("lp:Office");
  auto printer = InitEpson(1, settings_, "grimwell: names");
  ASSERT_NE(printer, nullptr);
  printer->SetPitch(12);
  printer->WriteLine("~E+~Level~E-~: 3 \x82");
  printer->Done();
  EXPECT_FALSE(printer->TakeError());
  // A raw job: the sequences and the code page's bytes are for the printer.
  EXPECT_EQ(programs.Read("lp", "args"), "-o\nraw\n-t\ngrimwell: names\n-d\nOffice\n");
  EXPECT_EQ(programs.Read("lp", "input"),
            kSetUp + kPitch10 + kPitch12 + "\x1B\x45Level\x1B\x46: 3 \x82\x0A\x0D");
}

TEST_F(PrinterDriverTest, WithoutASettingTheSpoolerOnPathIsUsed) {
  StandInPrograms programs;
  programs.AddRecorder("lp");
  // Drops the file that SetUp gave to LPT1.
  settings_ = Settings();
  EXPECT_TRUE(PrinterReady(1, settings_));
  auto printer = InitPort(1, settings_);
  ASSERT_NE(printer, nullptr);
  printer->WriteLine("~U+~x\x82~U-~");
  printer->Done();
  // Plain text is the spooler's to convert for its printer.
  EXPECT_EQ(programs.Read("lp", "args"), "-o\ndocument-format=text/plain\n");
  // The byte \x82 arrives as é in UTF-8, whereas the raw Epson job passes it unchanged.
  EXPECT_EQ(programs.Read("lp", "input"), "xé\x0A\x0D");
}

TEST_F(PrinterDriverTest, SpoolerThatExitsEarlyFailsTheWrites) {
  StandInPrograms programs;
  programs.Add("lp", "exit 2");
  SetLpt1("lp");
  auto printer = InitPort(1, settings_);
  ASSERT_NE(printer, nullptr);
  const ShortString line(std::string(200, 'z'));
  bool failed = false;
  // The pipe can take lines that nobody will read, so the failure may come late. Up to 40000 lines
  // of 202 bytes, about 8 MB, are far more than it holds.
  for (int i = 0; i < 40000 && !failed; ++i) {
    printer->WriteLine(line);
    failed = printer->TakeError();
  }
  EXPECT_TRUE(failed);
  // TakeError in the loop has cleared the write failure, so the error found next comes from Done.
  printer->Done();
  EXPECT_TRUE(printer->TakeError());  // and the spooler's exit code is reported
}

}  // namespace
}  // namespace grimwell
