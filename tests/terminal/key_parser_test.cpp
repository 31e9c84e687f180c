#include "terminal/key_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace grimwell::platform {
namespace {

constexpr int kTimeout = 50;

// Feeds the bytes, lets the timeout pass, and returns every key.
std::vector<PcKey> Keys(const std::string& bytes) {
  KeyParser p(kTimeout);
  p.Feed(bytes);
  p.Tick(kTimeout);
  std::vector<PcKey> out;
  while (p.HasKey()) out.push_back(p.TakeKey());
  return out;
}

std::vector<PcKey> TakeAll(KeyParser& p) {
  std::vector<PcKey> out;
  while (p.HasKey()) out.push_back(p.TakeKey());
  return out;
}

std::string Show(const std::vector<PcKey>& keys) {
  std::string s;
  char buf[16];
  for (const auto& k : keys) {
    std::snprintf(buf, sizeof buf, "%s%02X:%02X", s.empty() ? "" : " ", k.code, k.scan);
    s += buf;
  }
  return s;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<PcKey> keys;
};

void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Show(Keys(c.bytes)), Show(c.keys)) << c.what;
  }
}

TEST(KeyParserTest, OneCodeKeys) {
  Check({
      {"letters and digits", "aZ5", {CharKey('a'), CharKey('Z'), CharKey('5')}},
      {"Enter is CR", "\r", {kEnter}},
      {"LF is Enter too", "\n", {kEnter}},
      {"Tab", "\t", {CharKey(9)}},
      {"DEL is Backspace", "\x7f", {kBackspace}},
      {"BS is Backspace", "\b", {kBackspace}},
      {"Ctrl-Y", "\x19", {kCtrlY}},
      {"Ctrl-C arrives as a key code", "\x03", {CharKey(3)}},
      {"NUL is the PC's Ctrl-@", std::string("\0", 1), {ExtKey(0x03)}},
  });
}

TEST(KeyParserTest, CursorAndEditingKeysOfEveryTerminal) {
  Check({
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"application-mode arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
      {"vt220 and tmux Home End", "\x1b[1~\x1b[4~", {kHome, kEnd}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {kHome, kEnd}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
      {"keypad Enter", "\x1bOM", {kEnter}},
      {"keypad digits in application mode",
       "\x1bOp\x1bOy\x1bOk",
       {CharKey('0'), CharKey('9'), CharKey('+')}},
  });
}

TEST(KeyParserTest, FunctionKeysOfEveryTerminal) {
  std::vector<Case> cases = {
      {"xterm F1..F4",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {ExtKey(0x3B), ExtKey(0x3C), ExtKey(0x3D), ExtKey(0x3E)}},
      {"vt220 and rxvt F1..F4",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {ExtKey(0x3B), ExtKey(0x3C), ExtKey(0x3D), ExtKey(0x3E)}},
      {"linux console F1..F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {ExtKey(0x3B), ExtKey(0x3C), ExtKey(0x3D), ExtKey(0x3E), ExtKey(0x3F)}},
      {"F5..F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {ExtKey(0x3F), ExtKey(0x40), ExtKey(0x41), ExtKey(0x42), ExtKey(0x43), ExtKey(0x44)}},
  };
  Check(cases);
}

TEST(KeyParserTest, ModifiersGiveThePcCodesOfShiftedKeys) {
  Check({
      {"Ctrl-Left and Ctrl-Right", "\x1b[1;5D\x1b[1;5C", {ExtKey(0x73), ExtKey(0x74)}},
      {"Shift-Up is Up", "\x1b[1;2A", {kUp}},
      {"Alt-Up", "\x1b[1;3A", {ExtKey(0x98)}},
      {"Ctrl-PgUp Ctrl-End", "\x1b[5;5~\x1b[1;5F", {ExtKey(0x84), ExtKey(0x75)}},
      {"Shift-F1 Ctrl-F10 Alt-F4",
       "\x1b[1;2P\x1b[21;5~\x1b[1;3S",
       {ExtKey(0x54), ExtKey(0x67), ExtKey(0x6B)}},
      {"old xterm Ctrl-Left", "\x1bO5D", {ExtKey(0x73)}},
      {"rxvt Shift-Up and Ctrl-Left", "\x1b[a\x1bOd", {kUp, ExtKey(0x73)}},
      {"rxvt Ctrl-PgUp and Shift-Ins", "\x1b[5^\x1b[2$", {ExtKey(0x84), kIns}},
      {"Shift-Tab", "\x1b[Z", {ExtKey(0x0F)}},
      {"Alt with a whole sequence", "\x1b\x1b[A", {ExtKey(0x98)}},
  });
}

TEST(KeyParserTest, AltLettersGiveThePcAltCodes) {
  Check({
      {"Alt-x Alt-F Alt-q",
       "\x1bx\x1b"
       "F\x1bq",
       {ExtKey(0x2D), ExtKey(0x21), ExtKey(0x10)}},
      {"Alt-1 Alt-0",
       "\x1b"
       "1\x1b"
       "0",
       {ExtKey(0x78), ExtKey(0x81)}},
      {"an Alt key the PC lacks gives nothing", "\x1b!a", {CharKey('a')}},
      {"Alt-Enter, Alt-Backspace (DEL and BS) and Alt-Tab",
       "\x1b\r\x1b\x7f\x1b\x08\x1b\t",
       {ExtKey(0x1C), ExtKey(0x0E), ExtKey(0x0E), ExtKey(0xA5)}},
      {"Esc then a control key", "\x1b\x19", {kEsc, CharKey(0x19)}},
      {"Esc then Ctrl-C", "\x1b\x03", {kEsc, CharKey(3)}},
      {"Alt with a non-ASCII character types it", "\x1b\xc3\xa9", {CharKey(0x82)}},
  });
}

TEST(KeyParserTest, NewerKeyReportsAreUnderstood) {
  Check({
      {"CSI u letter with Ctrl", "\x1b[97;5u", {CharKey(1)}},
      {"CSI u Esc and Enter", "\x1b[27u\x1b[13u", {kEsc, kEnter}},
      {"CSI u Alt-f", "\x1b[102;3u", {ExtKey(0x21)}},
      {"modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", {kEnter}},
      {"CSI u of a code page character", "\x1b[233u", {CharKey(0x82)}},
      {"CSI u of a character the code page lacks", "\x1b[8364u", {kUntypable}},
  });
}

TEST(KeyParserTest, Utf8CharactersBecomeCodePage437) {
  Check({
      {"e acute", "\xc3\xa9", {CharKey(0x82)}},
      {"sharp s and shade", "\xc3\x9f\xe2\x96\x91", {CharKey(0xE1), CharKey(0xB0)}},
      {"pound and yen", "\xc2\xa3\xc2\xa5", {CharKey(0x9C), CharKey(0x9D)}},
      // Characters the code page lacks come as the key no line editor set
      // takes, so a prompt refuses them with its beep.
      {"euro is not in the code page",
       "\xe2\x82\xac"
       "a",
       {kUntypable, CharKey('a')}},
      {"nor is a four-byte character",
       "\xf0\x9f\x98\x80"
       "b",
       {kUntypable, CharKey('b')}},
      {"a C1 control is no character", "\xc2\x85", {}},
  });
}

TEST(KeyParserTest, ControlGlyphsAreNotTypedAsControlKeys) {
  // U+263A is code 1 (Ctrl-A) and U+00A7 is code 15h: typed as characters they
  // would act as control keys, so they come as the untypable key.
  EXPECT_EQ(Show(Keys("\xe2\x98\xba")), Show({kUntypable}));
  EXPECT_EQ(Show(Keys("\xc2\xa7")), Show({kUntypable}));
  EXPECT_EQ(Show(Keys("\xe2\x8c\x82")), Show({CharKey(0x7F)}));  // the house
}

TEST(KeyParserTest, GarbageNeverArrivesAsText) {
  Check({
      {"unknown tilde key", "\x1b[99~a", {CharKey('a')}},
      {"paste bracket", "\x1b[200~\x1b[201~", {}},
      {"device attributes answer", "\x1b[?1;2cb", {CharKey('b')}},
      {"focus reports", "\x1b[I\x1b[O", {}},
      {"keypad centre", "\x1b[E\x1b[G", {}},
      {"sequence cut by Enter", "\x1b[1\r", {kEnter}},
      {"sequence cut by a new sequence", "\x1b[\x1b[A", {kUp}},
      {"overlong run of parameters", "\x1b[" + std::string(40, '1') + "z", {}},
      {"stray continuation bytes",
       "\x80\xbf"
       "c",
       {CharKey('c')}},
      {"invalid lead bytes",
       "\xc0\xc1\xf5\xff"
       "d",
       {CharKey('d')}},
      {"character cut by a letter", "\xc3(", {CharKey('(')}},
      {"overlong form",
       "\xe0\x80\x80"
       "e",
       {CharKey('e')}},
      {"surrogate",
       "\xed\xa0\x80"
       "f",
       {CharKey('f')}},
  });
}

TEST(KeyParserTest, LatinOneTerminal) {
  KeyParser p(kTimeout);
  p.SetUtf8(false);
  // e acute, pound, a C1 control (no character), the currency sign (not in
  // the code page).
  p.Feed("\xe9\xa3\x85\xa4");
  EXPECT_EQ(Show(TakeAll(p)), Show({CharKey(0x82), CharKey(0x9C), kUntypable}));
}

TEST(KeyParserTest, LoneEscWaitsForTheTimeout) {
  KeyParser p(kTimeout);
  EXPECT_EQ(p.MsUntilTimeout(), -1);
  EXPECT_EQ(p.Feed(0x1B), KeyParser::Status::kNeedMore);
  EXPECT_FALSE(p.HasKey());
  EXPECT_EQ(p.MsUntilTimeout(), kTimeout);
  EXPECT_EQ(p.Tick(kTimeout - 1), KeyParser::Status::kNeedMore);
  EXPECT_FALSE(p.HasKey());
  EXPECT_EQ(p.MsUntilTimeout(), 1);
  EXPECT_EQ(p.Tick(1), KeyParser::Status::kIdle);
  EXPECT_EQ(Show(TakeAll(p)), Show({kEsc}));
  EXPECT_EQ(p.MsUntilTimeout(), -1);
}

TEST(KeyParserTest, TimingDecidesBetweenEscAndASequence) {
  struct Step {
    std::string bytes;
    int then_ms;
  };
  struct TimedCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<PcKey> keys;
  };
  const std::vector<TimedCase> cases = {
      {"Esc then x after the timeout", {{"\x1b", kTimeout}, {"x", 0}}, {kEsc, CharKey('x')}},
      {"Esc and x at once is Alt-x", {{"\x1bx", 0}}, {ExtKey(0x2D)}},
      {"sequence split over slow reads",
       {{"\x1b", 30}, {"[", 30}, {"1;5", 30}, {"D", 0}},
       {ExtKey(0x73)}},
      {"Esc Esc then the timeout", {{"\x1b\x1b", kTimeout}}, {kEsc, kEsc}},
      {"Esc Esc then x", {{"\x1b\x1bx", 0}}, {kEsc, ExtKey(0x2D)}},
      {"Esc [ alone is Alt-[", {{"\x1b[", kTimeout}}, {ExtKey(0x1A)}},
      {"Esc O alone is Alt-O", {{"\x1bO", kTimeout}}, {ExtKey(0x18)}},
      {"sequence cut short is dropped", {{"\x1b[1;", kTimeout}, {"A", 0}}, {CharKey('A')}},
      {"half a character is dropped", {{"\xe2\x96", kTimeout}, {"\x91", 0}}, {}},
      {"time with nothing pending changes nothing", {{"", 1000}, {"\x1b[A", 0}}, {kUp}},
  };
  for (const auto& c : cases) {
    KeyParser p(kTimeout);
    for (const auto& s : c.steps) {
      p.Feed(s.bytes);
      p.Tick(s.then_ms);
    }
    EXPECT_EQ(Show(TakeAll(p)), Show(c.keys)) << c.what;
    EXPECT_EQ(p.State(), KeyParser::Status::kIdle) << c.what;
  }
}

TEST(KeyParserTest, TerminalSequencesFromTerminfo) {
  KeyParser p(kTimeout);
  p.AddSequence("\x1bOw", kEnd);            // overrides the keypad's 7
  p.AddSequence("\x1b[25~", ExtKey(0x3B));  // a key the built-in table lacks
  p.AddSequence("\x7f", kDel);              // not an escape sequence: ignored
  p.Feed("\x1bOw\x1b[25~\x7f");
  EXPECT_EQ(Show(TakeAll(p)), Show({kEnd, ExtKey(0x3B), kBackspace}));
}

TEST(KeyParserTest, ALongerTerminalSequenceWinsOverTheBuiltInForm) {
  KeyParser p(kTimeout);
  p.AddSequence("\x1bOPx", ExtKey(0x44));
  p.Feed("\x1bOP");
  EXPECT_FALSE(p.HasKey());  // could still become the terminal's own key
  p.Feed("x");
  EXPECT_EQ(Show(TakeAll(p)), Show({ExtKey(0x44)}));
  // Alone, the built-in form is settled at the timeout.
  p.Feed("\x1bOP");
  p.Tick(kTimeout);
  EXPECT_EQ(Show(TakeAll(p)), Show({ExtKey(0x3B)}));
}

TEST(KeyParserTest, ResetForgetsEverything) {
  KeyParser p(kTimeout);
  p.Feed("ab\x1b[");
  p.Reset();
  EXPECT_FALSE(p.HasKey());
  EXPECT_EQ(p.State(), KeyParser::Status::kIdle);
  p.Feed("A");
  EXPECT_EQ(Show(TakeAll(p)), Show({CharKey('A')}));
}

}  // namespace
}  // namespace grimwell::platform
