#include "terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parsed_inputs.h"

namespace grimwell::platform {
namespace {

constexpr int kTimeout = 50;

// What the bytes come to, read whole, byte by byte and in two pieces (the
// mouse off).
std::string Keys(const std::string& bytes) {
  return ParseEveryWay(bytes, false, kTimeout);
}

std::vector<PcKey> TakeAll(KeyParser& p) {
  std::vector<PcKey> out;
  while (p.HasKey()) out.push_back(p.TakeKey());
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<PcKey> keys;
};

void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Keys(c.bytes), ShowKeys(c.keys)) << c.what;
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

TEST(KeyParserTest, EveryNumberedKeyWithEveryModifier) {
  Check({
      {"vt220 F11 F12", "\x1b[23~\x1b[24~", {ExtKey(0x85), ExtKey(0x86)}},
      {"Shift, Ctrl and Alt F11",
       "\x1b[23;2~\x1b[23;5~\x1b[23;3~",
       {ExtKey(0x87), ExtKey(0x89), ExtKey(0x8B)}},
      {"Shift, Ctrl and Alt F12",
       "\x1b[24;2~\x1b[24;5~\x1b[24;3~",
       {ExtKey(0x88), ExtKey(0x8A), ExtKey(0x8C)}},
      {"Ctrl wins over Shift and Alt",
       "\x1b[1;6A\x1b[1;7B\x1b[1;8C",
       {ExtKey(0x8D), ExtKey(0x91), ExtKey(0x74)}},
      {"Alt wins over Shift", "\x1b[1;4D", {ExtKey(0x9B)}},
      {"Meta alone and higher bits count for nothing", "\x1b[1;9A\x1b[1;17A", {kUp, kUp}},
      {"Ctrl and Alt cursor block",
       "\x1b[1;5H\x1b[1;3F\x1b[2;5~\x1b[3;3~\x1b[6;5~",
       {ExtKey(0x77), ExtKey(0x9F), ExtKey(0x92), ExtKey(0xA3), ExtKey(0x76)}},
      {"Ctrl F1 and Alt F10", "\x1b[1;5P\x1b[21;3~", {ExtKey(0x5E), ExtKey(0x71)}},
      {"SS3 with a parameter and the modifier", "\x1bO1;5A\x1bO2P", {ExtKey(0x8D), ExtKey(0x54)}},
      {"rxvt Shift F11 and Ctrl F1", "\x1b[23$\x1b[11^", {ExtKey(0x87), ExtKey(0x5E)}},
      {"rxvt Ctrl-Shift Del is Ctrl-Del", "\x1b[3@", {ExtKey(0x93)}},
      {"rxvt Shift Home is Home", "\x1b[7$", {kHome}},
      {"rxvt Ctrl arrows in SS3", "\x1bOa\x1bOb\x1bOc", {ExtKey(0x8D), ExtKey(0x91), ExtKey(0x74)}},
      {"rxvt Shift arrows in CSI", "\x1b[b\x1b[c\x1b[d", {kDown, kRight, kLeft}},
      {"Shift-Tab with a modifier", "\x1b[1;2Z", {ExtKey(0x0F)}},
  });
}

TEST(KeyParserTest, TheKeypadInApplicationMode) {
  Check({
      {"operators",
       "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo",
       {CharKey('*'), CharKey('+'), CharKey(','), CharKey('-'), CharKey('.'), CharKey('/')}},
      {"digits",
       "\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx",
       {CharKey('1'), CharKey('2'), CharKey('3'), CharKey('4'), CharKey('5'), CharKey('6'),
        CharKey('7'), CharKey('8')}},
      {"equals, Tab and Enter", "\x1bOX\x1bOI\x1bOM", {CharKey('='), CharKey(9), kEnter}},
      {"an SS3 letter that is no key", "\x1bOzq", {CharKey('q')}},
  });
}

TEST(KeyParserTest, AltWithAWholeSequenceOfEachForm) {
  Check({
      {"SS3 F1", "\x1b\x1bOP", {ExtKey(0x68)}},
      {"linux console F1", "\x1b\x1b[[A", {ExtKey(0x68)}},
      {"PgUp", "\x1b\x1b[5~", {ExtKey(0x99)}},
      {"with Ctrl in the sequence too", "\x1b\x1b[1;5A", {ExtKey(0x8D)}},
      {"a CSI u letter", "\x1b\x1b[120u", {ExtKey(0x2D)}},
      {"Esc Esc Esc and a sequence", "\x1b\x1b\x1b[A", {kEsc, ExtKey(0x98)}},
      {"Esc then Alt-Enter", "\x1b\x1b\r", {kEsc, ExtKey(0x1C)}},
      {"Esc then Alt with a letter", "\x1b\x1bq", {kEsc, ExtKey(0x10)}},
  });
}

TEST(KeyParserTest, WhatThePauseSettles) {
  Check({
      {"a lone Esc", "\x1b", {kEsc}},
      {"three Escs", "\x1b\x1b\x1b", {kEsc, kEsc, kEsc}},
      {"Esc [ is Alt-[", "\x1b[", {ExtKey(0x1A)}},
      {"Esc O is Alt-O", "\x1bO", {ExtKey(0x18)}},
      {"Esc Esc [ is dropped", "\x1b\x1b[", {}},
      {"Esc Esc O is dropped", "\x1b\x1bO", {}},
      {"half a mouse report", "\x1b[M", {}},
      {"half a console key", "\x1b[[", {}},
      {"parameters without a final", "\x1b[1;5", {}},
  });
}

TEST(KeyParserTest, TheLongestSequenceIsThirtyTwoBytes) {
  const std::string zeros(26, '0');
  Check({
      {"32 bytes: a key", "\x1b[" + zeros + "1;5D", {ExtKey(0x73)}},
      {"33 bytes: dropped", "\x1b[0" + zeros + "1;5Dq", {CharKey('q')}},
      {"with Alt, 33 bytes: a key", "\x1b\x1b[" + zeros + "1;5D", {ExtKey(0x73)}},
      {"with Alt, overlong", "\x1b\x1b[" + std::string(40, '1') + "zq", {CharKey('q')}},
      {"cut by a control byte past the longest", "\x1b[" + std::string(40, '1') + "\r", {kEnter}},
  });
}

TEST(KeyParserTest, NewerKeyReportsAreUnderstood) {
  Check({
      {"CSI u letter with Ctrl", "\x1b[97;5u", {CharKey(1)}},
      {"CSI u Esc and Enter", "\x1b[27u\x1b[13u", {kEsc, kEnter}},
      {"CSI u Alt-f", "\x1b[102;3u", {ExtKey(0x21)}},
      {"modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", {kEnter}},
      {"modifyOtherKeys Alt-x and Ctrl-a",
       "\x1b[27;3;120~\x1b[27;5;97~",
       {ExtKey(0x2D), CharKey(1)}},
      {"CSI u Shift-Tab and Shift-a", "\x1b[9;2u\x1b[97;2u", {ExtKey(0x0F), CharKey('a')}},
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
  EXPECT_EQ(Keys("\xe2\x98\xba"), ShowKeys({kUntypable}));
  EXPECT_EQ(Keys("\xc2\xa7"), ShowKeys({kUntypable}));
  EXPECT_EQ(Keys("\xe2\x8c\x82"), ShowKeys({CharKey(0x7F)}));  // the house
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
      {"parameters cut by a new sequence", "\x1b[1\x1b[A", {kUp}},
      {"cut by DEL", "\x1b[\x7f", {kBackspace}},
      {"cut by a character", "\x1b[1\xc3\xa9", {CharKey(0x82)}},
      {"a parameter after an intermediate", "\x1b[ 5q", {CharKey('q')}},
      {"an intermediate and a final", "\x1b[2 qr", {CharKey('r')}},
      {"an intermediate in SS3", "\x1bO q", {CharKey('q')}},
      {"a private marker", "\x1b[>0;1;2cs", {CharKey('s')}},
      {"a console key past F5", "\x1b[[Ft", {CharKey('t')}},
      {"a console key cut by a digit", "\x1b[[1u", {CharKey('u')}},
      {"a console key cut by Enter", "\x1b[[\r", {kEnter}},
      {"Alt with a sequence of no known form", "\x1b\x1b[9z", {}},
      {"CSI u with no code, a NUL and a C1 code", "\x1b[u\x1b[0u\x1b[133u", {}},
      {"CSI u of DEL is Backspace", "\x1b[127u", {kBackspace}},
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
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({CharKey(0x82), CharKey(0x9C), kUntypable}));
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
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({kEsc}));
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
    EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys(c.keys)) << c.what;
    EXPECT_EQ(p.State(), KeyParser::Status::kIdle) << c.what;
  }
}

TEST(KeyParserTest, TerminalSequencesFromTerminfo) {
  KeyParser p(kTimeout);
  p.AddSequence("\x1bOw", kEnd);            // overrides the keypad's 7
  p.AddSequence("\x1b[25~", ExtKey(0x3B));  // a key the built-in table lacks
  p.AddSequence("\x7f", kDel);              // not an escape sequence: ignored
  p.Feed("\x1bOw\x1b[25~\x7f");
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({kEnd, ExtKey(0x3B), kBackspace}));
}

TEST(KeyParserTest, ALongerTerminalSequenceWinsOverTheBuiltInForm) {
  KeyParser p(kTimeout);
  p.AddSequence("\x1bOPx", ExtKey(0x44));
  p.Feed("\x1bOP");
  EXPECT_FALSE(p.HasKey());  // could still become the terminal's own key
  p.Feed("x");
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({ExtKey(0x44)}));
  // Alone, the built-in form is settled at the timeout.
  p.Feed("\x1bOP");
  p.Tick(kTimeout);
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({ExtKey(0x3B)}));
}

// Bytes held back because they began a longer sequence of the terminal's,
// which then breaks off, are read as the built-in grammar reads them, and the
// bytes after its key read afresh: the Enter after a function key is kept,
// and Esc M C (Alt-M, C) is not taken for the Right arrow.
TEST(KeyParserTest, ATerminalSequenceThatBreaksOffIsReadByTheGrammar) {
  struct BreakCase {
    const char* what;
    std::string terminal_sequence;
    std::string bytes;
    std::vector<PcKey> keys;
  };
  const std::vector<BreakCase> cases = {
      {"a function key and Enter", "\x1bOPx", "\x1bOP\r", {ExtKey(0x3B), kEnter}},
      {"Alt-M and a letter", "\x1bM[", "\x1bMC", {ExtKey(0x32), CharKey('C')}},
      {"Alt-1 and Enter",
       "\x1b"
       "1F",
       "\x1b"
       "1\r",
       {ExtKey(0x78), kEnter}},
      {"Esc and a control key", "\x1b\x19z", "\x1b\x19k", {kEsc, CharKey(0x19), CharKey('k')}},
  };
  for (const BreakCase& c : cases) {
    KeyParser p(kTimeout);
    p.AddSequence(c.terminal_sequence, ExtKey(0x44));
    p.Feed(c.bytes);
    p.Tick(kTimeout);
    EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys(c.keys)) << c.what;
  }
}

TEST(KeyParserTest, ResetForgetsEverything) {
  KeyParser p(kTimeout);
  p.Feed("ab\x1b[");
  p.Reset();
  EXPECT_FALSE(p.HasKey());
  EXPECT_EQ(p.State(), KeyParser::Status::kIdle);
  p.Feed("A");
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({CharKey('A')}));
}

}  // namespace
}  // namespace grimwell::platform
