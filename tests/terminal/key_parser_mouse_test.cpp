// The key parser on mouse reports: SGR and X10, every button, press and
// release, large coordinates, reports split across reads, and what becomes
// of them while the mouse is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parsed_inputs.h"
#include "terminal/key_parser.h"

namespace grimwell::platform {
namespace {

// The tests tick to one below this value, where a split report must still be waiting, and to the
// value itself, where it must be given up.
constexpr int kTimeout = 50;

// What the bytes come to, read whole, byte by byte and in two pieces.
std::string Parse(const std::string& bytes, bool mouse = true) {
  return ParseEveryWay(bytes, mouse, kTimeout);
}

// An X10 report: ESC [ M and the button, column and row, each plus 32.
std::string X10(int button, int col, int row) {
  // X10(0, 10, 5) ends in the bytes 20h 2Ah 25h. A coordinate of 223 gives 255, the largest byte;
  // 224 would wrap to 0.
  return std::string("\x1b[M") + static_cast<char>(button + 32) + static_cast<char>(col + 32) +
         static_cast<char>(row + 32);
}

struct Case {
  const char* what;
  std::string bytes;
  const char* expected;
};

// A mismatch does not stop the loop, so one run reports each failing case under its own label.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Parse(c.bytes), c.expected) << c.what;
}

// The button number is a sum: 4 is shift, 8 alt, 16 ctrl, 32 motion and 64 the wheel. So 28 is the
// left button with all three modifiers, and 35 is 32 + 3, motion with no button. The final M means
// press and m release, which lets a release name its button. Coordinates are decimal text and can
// pass the X10 limit of 223.
TEST(KeyParserMouseTest, SgrReportsOfEveryButton) {
  Check({
      {"left press", "\x1b[<0;10;5M", "mouse left press 10,5"},
      {"left release", "\x1b[<0;10;5m", "mouse left release 10,5"},
      {"middle press and release", "\x1b[<1;2;3M\x1b[<1;2;3m",
       "mouse middle press 2,3 | mouse middle release 2,3"},
      {"right press and release", "\x1b[<2;80;25M\x1b[<2;80;25m",
       "mouse right press 80,25 | mouse right release 80,25"},
      {"wheel up", "\x1b[<64;40;12M", "mouse wheel-up press 40,12"},
      {"wheel down", "\x1b[<65;40;12M", "mouse wheel-down press 40,12"},
      {"wheel left and right", "\x1b[<66;1;1M\x1b[<67;1;1M",
       "mouse wheel-left press 1,1 | mouse wheel-right press 1,1"},
      {"buttons 8 to 11", "\x1b[<128;5;5M\x1b[<131;5;5m",
       "mouse other press 5,5 | mouse other release 5,5"},
      {"modifiers", "\x1b[<4;1;1M\x1b[<8;1;1M\x1b[<16;1;1M\x1b[<28;1;1M",
       "mouse left press 1,1 +shift | mouse left press 1,1 +alt | mouse left press 1,1 +ctrl | "
       "mouse left press 1,1 +shift +alt +ctrl"},
      {"motion with the left button held", "\x1b[<32;7;8M", "mouse left motion 7,8"},
      {"motion with no button", "\x1b[<35;7;8M", "mouse unnamed motion 7,8"},
      {"coordinates past 223", "\x1b[<0;300;250M\x1b[<0;1000;224m",
       "mouse left press 300,250 | mouse left release 1000,224"},
      {"between keys, in order", "a\x1b[<0;3;4Mb\x1b[A",
       "key 61:00 | mouse left press 3,4 | key 62:00 | key 00:48"},
  });
}

// Button 3 stands for any release, so the button is not known. In the past-end case the column
// byte is 0 and the row byte 21h gives 1; the explicit length of 6 keeps the string from ending at
// the zero byte. In the last case 7Fh is column 95 and 1Bh, being below 32, comes out as row 0.
// Neither may be taken for a key.
TEST(KeyParserMouseTest, X10ReportsOfEveryButton) {
  Check({
      {"left press", X10(0, 10, 5), "mouse left press 10,5"},
      {"middle press", X10(1, 10, 5), "mouse middle press 10,5"},
      {"right press", X10(2, 10, 5), "mouse right press 10,5"},
      {"a release names no button", X10(3, 10, 5), "mouse unnamed release 10,5"},
      {"wheel up and down", X10(64, 1, 2) + X10(65, 1, 2),
       "mouse wheel-up press 1,2 | mouse wheel-down press 1,2"},
      {"modifiers", X10(4 | 16, 1, 1), "mouse left press 1,1 +shift +ctrl"},
      {"motion", X10(32, 1, 1), "mouse left motion 1,1"},
      // Coordinates beyond 95 are bytes from 80h up, never UTF-8.
      {"the largest coordinates", X10(0, 223, 200), "mouse left press 223,200"},
      {"past 223: the past-end byte 0", std::string("\x1b[M \x00\x21", 6), "mouse left press 0,1"},
      {"a report whose bytes look like keys", "\x1b[M\x20\x7f\x1b" + std::string("z"),
       "mouse left press 95,0 | key 7A:00"},
  });
}

TEST(KeyParserMouseTest, AReportSplitAcrossReadsIsOneEvent) {
  for (const std::string& report : {std::string("\x1b[<0;120;40M"), X10(0, 120, 40)}) {
    // A cut of 1 leaves a lone ESC, which could still be the Esc key, so the parser has to wait
    // there too. Both reports carry the same numbers and so share one expected text.
    for (std::size_t cut = 1; cut < report.size(); ++cut) {
      KeyParser p(kTimeout);
      p.SetMouse(true);
      p.Feed(report.substr(0, cut));
      EXPECT_EQ(p.State(), KeyParser::Status::kNeedMore);
      p.Tick(kTimeout - 1);  // the rest comes just before the timeout
      EXPECT_FALSE(p.HasInput());
      p.Feed(report.substr(cut));
      // The extra key shows that no byte of the report was left over to be typed or to swallow
      // what follows.
      p.Feed("q");
      EXPECT_EQ(ShowInputs(TakeInputs(p)), "mouse left press 120,40 | key 71:00")
          << "cut at " << cut;
    }
  }
}

TEST(KeyParserMouseTest, AReportCutShortByTheTimeoutTypesNothing) {
  KeyParser p(kTimeout);
  p.SetMouse(true);
  // The space is button 0 and "!" is column 1. Once the time is up, neither may turn up as a typed
  // key.
  p.Feed("\x1b[M !");  // X10 with its row still to come
  p.Tick(kTimeout);
  EXPECT_FALSE(p.HasInput());
  p.Feed("\x1b[<0;12");
  p.Tick(kTimeout);
  EXPECT_FALSE(p.HasInput());
  EXPECT_EQ(p.State(), KeyParser::Status::kIdle);
  // An ordinary key must come through as itself, which shows that nothing of the two cut reports
  // is still held.
  p.Feed("x");
  EXPECT_EQ(ShowInputs(TakeInputs(p)), "key 78:00");
}

TEST(KeyParserMouseTest, WhileTheMouseIsOffReportsAreDroppedWhole) {
  // Coordinates 33 and 66 are sent as the bytes "A" and "b", so a parser that dropped only the ESC
  // [ M would type them as keys.
  const std::string reports =
      "a\x1b[<0;10;5M\x1b[<0;10;5mb" + X10(0, 33, 66) + X10(3, 33, 66) + "c\x1b[<64;1;1M";
  EXPECT_EQ(Parse(reports, false), "key 61:00 | key 62:00 | key 63:00");
  EXPECT_EQ(Parse(reports, true),
            "key 61:00 | mouse left press 10,5 | mouse left release 10,5 | key 62:00 | "
            "mouse left press 33,66 | mouse unnamed release 33,66 | key 63:00 | "
            "mouse wheel-up press 1,1");
}

// Each case ends in a plain "a" after the final byte. Getting just that key shows that the parser
// reads a bad report to its end before dropping it, and stops there.
TEST(KeyParserMouseTest, MalformedSgrReportsAreDroppedWhole) {
  Check({
      {"two numbers", "\x1b[<0;10Ma", "key 61:00"},
      {"four numbers", "\x1b[<0;10;5;1Ma", "key 61:00"},
      {"an empty field", "\x1b[<0;;5Ma", "key 61:00"},
      {"another final", "\x1b[<0;10;5Ha", "key 61:00"},
      {"a second marker", "\x1b[<<0;10;5Ma", "key 61:00"},
  });
}

// The first ESC is a key of its own and the second opens the report; joining the two would lose
// the key or spoil the report.
TEST(KeyParserMouseTest, EscJustBeforeAReportStaysEsc) {
  Check({
      {"SGR", "\x1b\x1b[<0;4;4M", "key 1B:00 | mouse left press 4,4"},
      {"X10", std::string(1, '\x1b') + X10(0, 4, 4), "key 1B:00 | mouse left press 4,4"},
  });
}

TEST(KeyParserMouseTest, TheKeySidePassesOverMouseEvents) {
  KeyParser p(kTimeout);
  p.SetMouse(true);
  p.Feed("\x1b[<0;1;1Mx\x1b[<0;1;1m");
  // Three events are queued, but only the key between the two reports is counted.
  EXPECT_EQ(p.KeysQueued(), 1u);
  EXPECT_TRUE(p.HasKey());
  // Taking the key discards the press queued ahead of it, which is why only the release remains
  // below.
  EXPECT_EQ(p.TakeKey(), pc::CharKey('x'));
  EXPECT_FALSE(p.HasKey());
  EXPECT_TRUE(p.HasInput());  // the release is still there for a reader of events
  EXPECT_EQ(ShowInputs(TakeInputs(p)), "mouse left release 1,1");
}

}  // namespace
}  // namespace grimwell::platform
