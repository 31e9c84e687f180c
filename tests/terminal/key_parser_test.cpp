/*
 * Checks bytes a terminal may send against the PC key codes the parser must give for them. Most
 * tests hand a table to Check, which sends each row through Keys and so through ParseEveryWay, and
 * compares the result as text with the expected keys. Such a reading ends with a full timeout, so
 * a row that stops inside a sequence shows what the pause makes of it. Tests that depend on
 * timing, Latin-1 input, added terminal sequences or Reset drive a KeyParser themselves with Feed
 * and Tick, then empty it with TakeAll.
 */
#include "terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parsed_inputs.h"

namespace grimwell::platform {
namespace {

// Time reaches the parser only as the argument of Tick, so these milliseconds are counted, not
// slept.
constexpr int kTimeout = 50;

// What the bytes come to, read whole, byte by byte and in two pieces (the
// mouse off).
std::string Keys(const std::string& bytes) {
  return ParseEveryWay(bytes, false, kTimeout);
}

// Empties the queue in order. A later call in the same test therefore returns only keys from bytes
// fed since, which the tests with two rounds rely on.
std::vector<pc::PcKey> TakeAll(KeyParser& p) {
  std::vector<pc::PcKey> out;
  while (p.HasKey()) out.push_back(p.TakeKey());
  return out;
}

// One table row. An empty key list means that the bytes must be swallowed without giving a key.
// The bytes are a std::string so that a row can hold a NUL, but such a row must give the length,
// as a plain literal would end at the NUL.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<pc::PcKey> keys;
};

// Uses EXPECT, so one failing row does not hide the rows after it. Both sides are text, which
// makes a failure readable and lets a disagreement between the ways of reading show up as a
// mismatch.
void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Keys(c.bytes), ShowKeys(c.keys)) << c.what;
  }
}

TEST(KeyParserTest, OneCodeKeys) {
  Check({
      {"letters and digits", "aZ5", {pc::CharKey('a'), pc::CharKey('Z'), pc::CharKey('5')}},
      {"Enter is CR", "\r", {pc::kEnter}},
      {"LF is Enter too", "\n", {pc::kEnter}},
      {"Tab", "\t", {pc::CharKey(9)}},
      {"DEL is Backspace", "\x7f", {pc::kBackspace}},
      {"BS is Backspace", "\b", {pc::kBackspace}},
      {"Ctrl-Y", "\x19", {pc::kCtrlY}},
      {"Ctrl-C arrives as a key code", "\x03", {pc::CharKey(3)}},
      {"NUL is the PC's Ctrl-@", std::string("\0", 1), {pc::ExtKey(0x03)}},
  });
}

// Rows join several sequences without a gap, so each must end exactly at its final byte for the
// next Esc to begin a new one. The same key is expected from the CSI form (Esc [) and the SS3 form
// (Esc O).
TEST(KeyParserTest, CursorAndEditingKeysOfEveryTerminal) {
  Check({
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {pc::kUp, pc::kDown, pc::kRight, pc::kLeft}},
      {"application-mode arrows",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {pc::kUp, pc::kDown, pc::kRight, pc::kLeft}},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", {pc::kHome, pc::kEnd, pc::kHome, pc::kEnd}},
      {"vt220 and tmux Home End", "\x1b[1~\x1b[4~", {pc::kHome, pc::kEnd}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {pc::kHome, pc::kEnd}},
      {"Ins Del PgUp PgDn",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {pc::kIns, pc::kDel, pc::kPgUp, pc::kPgDn}},
      {"keypad Enter", "\x1bOM", {pc::kEnter}},
      {"keypad digits in application mode",
       "\x1bOp\x1bOy\x1bOk",
       {pc::CharKey('0'), pc::CharKey('9'), pc::CharKey('+')}},
  });
}

// The numbers before the tilde have gaps where the PC codes have none: 15 is F5 and 17 is F6, yet
// their codes are 3Fh and 40h. In the console form the second bracket would be a final byte by the
// usual CSI rule, so the parser has to read one byte more.
TEST(KeyParserTest, FunctionKeysOfEveryTerminal) {
  std::vector<Case> cases = {
      {"xterm F1..F4",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {pc::ExtKey(0x3B), pc::ExtKey(0x3C), pc::ExtKey(0x3D), pc::ExtKey(0x3E)}},
      {"vt220 and rxvt F1..F4",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {pc::ExtKey(0x3B), pc::ExtKey(0x3C), pc::ExtKey(0x3D), pc::ExtKey(0x3E)}},
      {"linux console F1..F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {pc::ExtKey(0x3B), pc::ExtKey(0x3C), pc::ExtKey(0x3D), pc::ExtKey(0x3E), pc::ExtKey(0x3F)}},
      {"F5..F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {pc::ExtKey(0x3F), pc::ExtKey(0x40), pc::ExtKey(0x41), pc::ExtKey(0x42), pc::ExtKey(0x43),
        pc::ExtKey(0x44)}},
  };
  Check(cases);
}

// The modifier parameter is 1 plus a sum of bits: 1 for Shift, 2 for Alt, 4 for Ctrl. So 5 is
// Ctrl, 3 is Alt and 2 is Shift. The rxvt rows carry it in the final byte instead: ^ for Ctrl, $
// for Shift, or a small letter, which means Shift after Esc [ and Ctrl after Esc O.
TEST(KeyParserTest, ModifiersGiveThePcCodesOfShiftedKeys) {
  Check({
      {"Ctrl-Left and Ctrl-Right", "\x1b[1;5D\x1b[1;5C", {pc::ExtKey(0x73), pc::ExtKey(0x74)}},
      {"Shift-Up is Up", "\x1b[1;2A", {pc::kUp}},
      {"Alt-Up", "\x1b[1;3A", {pc::ExtKey(0x98)}},
      {"Ctrl-PgUp Ctrl-End", "\x1b[5;5~\x1b[1;5F", {pc::ExtKey(0x84), pc::ExtKey(0x75)}},
      {"Shift-F1 Ctrl-F10 Alt-F4",
       "\x1b[1;2P\x1b[21;5~\x1b[1;3S",
       {pc::ExtKey(0x54), pc::ExtKey(0x67), pc::ExtKey(0x6B)}},
      {"old xterm Ctrl-Left", "\x1bO5D", {pc::ExtKey(0x73)}},
      {"rxvt Shift-Up and Ctrl-Left", "\x1b[a\x1bOd", {pc::kUp, pc::ExtKey(0x73)}},
      {"rxvt Ctrl-PgUp and Shift-Ins", "\x1b[5^\x1b[2$", {pc::ExtKey(0x84), pc::kIns}},
      {"Shift-Tab", "\x1b[Z", {pc::ExtKey(0x0F)}},
      {"Alt with a whole sequence", "\x1b\x1b[A", {pc::ExtKey(0x98)}},
  });
}

// The literals are split after \x1b wherever a hex digit follows, since "\x1bF" would be read as a
// single escape. The code belongs to the physical key, so a capital F gives the 21h that a small f
// gives. Control bytes other than Enter, Backspace and Tab stay separate keys after Esc.
TEST(KeyParserTest, AltLettersGiveThePcAltCodes) {
  Check({
      {"Alt-x Alt-F Alt-q",
       "\x1bx\x1b"
       "F\x1bq",
       {pc::ExtKey(0x2D), pc::ExtKey(0x21), pc::ExtKey(0x10)}},
      {"Alt-1 Alt-0",
       "\x1b"
       "1\x1b"
       "0",
       {pc::ExtKey(0x78), pc::ExtKey(0x81)}},
      {"an Alt key the PC lacks gives nothing", "\x1b!a", {pc::CharKey('a')}},
      {"Alt-Enter, Alt-Backspace (DEL and BS) and Alt-Tab",
       "\x1b\r\x1b\x7f\x1b\x08\x1b\t",
       {pc::ExtKey(0x1C), pc::ExtKey(0x0E), pc::ExtKey(0x0E), pc::ExtKey(0xA5)}},
      {"Esc then a control key", "\x1b\x19", {pc::kEsc, pc::CharKey(0x19)}},
      {"Esc then Ctrl-C", "\x1b\x03", {pc::kEsc, pc::CharKey(3)}},
      {"Alt with a non-ASCII character types it", "\x1b\xc3\xa9", {pc::CharKey(0x82)}},
  });
}

// When several modifiers are held, Ctrl is taken first, then Alt, then Shift. For example, 8 is 1
// + 7, all three, and gives the Ctrl code 74h; 4 is 1 + 3, Shift and Alt, and gives the Alt code
// 9Bh. The parameters 9 and 17 hold only bits 8 and 16, so the plain key comes out.
TEST(KeyParserTest, EveryNumberedKeyWithEveryModifier) {
  Check({
      {"vt220 F11 F12", "\x1b[23~\x1b[24~", {pc::ExtKey(0x85), pc::ExtKey(0x86)}},
      {"Shift, Ctrl and Alt F11",
       "\x1b[23;2~\x1b[23;5~\x1b[23;3~",
       {pc::ExtKey(0x87), pc::ExtKey(0x89), pc::ExtKey(0x8B)}},
      {"Shift, Ctrl and Alt F12",
       "\x1b[24;2~\x1b[24;5~\x1b[24;3~",
       {pc::ExtKey(0x88), pc::ExtKey(0x8A), pc::ExtKey(0x8C)}},
      {"Ctrl wins over Shift and Alt",
       "\x1b[1;6A\x1b[1;7B\x1b[1;8C",
       {pc::ExtKey(0x8D), pc::ExtKey(0x91), pc::ExtKey(0x74)}},
      {"Alt wins over Shift", "\x1b[1;4D", {pc::ExtKey(0x9B)}},
      {"Meta alone and higher bits count for nothing", "\x1b[1;9A\x1b[1;17A", {pc::kUp, pc::kUp}},
      {"Ctrl and Alt cursor block",
       "\x1b[1;5H\x1b[1;3F\x1b[2;5~\x1b[3;3~\x1b[6;5~",
       {pc::ExtKey(0x77), pc::ExtKey(0x9F), pc::ExtKey(0x92), pc::ExtKey(0xA3), pc::ExtKey(0x76)}},
      {"Ctrl F1 and Alt F10", "\x1b[1;5P\x1b[21;3~", {pc::ExtKey(0x5E), pc::ExtKey(0x71)}},
      {"SS3 with a parameter and the modifier",
       "\x1bO1;5A\x1bO2P",
       {pc::ExtKey(0x8D), pc::ExtKey(0x54)}},
      {"rxvt Shift F11 and Ctrl F1", "\x1b[23$\x1b[11^", {pc::ExtKey(0x87), pc::ExtKey(0x5E)}},
      {"rxvt Ctrl-Shift Del is Ctrl-Del", "\x1b[3@", {pc::ExtKey(0x93)}},
      {"rxvt Shift Home is Home", "\x1b[7$", {pc::kHome}},
      {"rxvt Ctrl arrows in SS3",
       "\x1bOa\x1bOb\x1bOc",
       {pc::ExtKey(0x8D), pc::ExtKey(0x91), pc::ExtKey(0x74)}},
      {"rxvt Shift arrows in CSI", "\x1b[b\x1b[c\x1b[d", {pc::kDown, pc::kRight, pc::kLeft}},
      {"Shift-Tab with a modifier", "\x1b[1;2Z", {pc::ExtKey(0x0F)}},
  });
}

// The expected character is mostly the SS3 letter less 40h: j (6Ah) gives * (2Ah), q (71h) gives
// 1, and I (49h) gives Tab. X for the equals sign breaks that rule. So does z, which would come to
// a colon but is dropped, leaving the q after it to be typed.
TEST(KeyParserTest, TheKeypadInApplicationMode) {
  Check({
      {"operators",
       "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo",
       {pc::CharKey('*'), pc::CharKey('+'), pc::CharKey(','), pc::CharKey('-'), pc::CharKey('.'),
        pc::CharKey('/')}},
      {"digits",
       "\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx",
       {pc::CharKey('1'), pc::CharKey('2'), pc::CharKey('3'), pc::CharKey('4'), pc::CharKey('5'),
        pc::CharKey('6'), pc::CharKey('7'), pc::CharKey('8')}},
      {"equals, Tab and Enter",
       "\x1bOX\x1bOI\x1bOM",
       {pc::CharKey('='), pc::CharKey(9), pc::kEnter}},
      {"an SS3 letter that is no key", "\x1bOzq", {pc::CharKey('q')}},
  });
}

// An Esc directly before a sequence adds Alt to it, though Ctrl inside the sequence still wins,
// hence 8Dh for Ctrl-Up. With three Escs the first is a key of its own and only the second acts as
// Alt. The 120 in the CSI u row is the letter x.
TEST(KeyParserTest, AltWithAWholeSequenceOfEachForm) {
  Check({
      {"SS3 F1", "\x1b\x1bOP", {pc::ExtKey(0x68)}},
      {"linux console F1", "\x1b\x1b[[A", {pc::ExtKey(0x68)}},
      {"PgUp", "\x1b\x1b[5~", {pc::ExtKey(0x99)}},
      {"with Ctrl in the sequence too", "\x1b\x1b[1;5A", {pc::ExtKey(0x8D)}},
      {"a CSI u letter", "\x1b\x1b[120u", {pc::ExtKey(0x2D)}},
      {"Esc Esc Esc and a sequence", "\x1b\x1b\x1b[A", {pc::kEsc, pc::ExtKey(0x98)}},
      {"Esc then Alt-Enter", "\x1b\x1b\r", {pc::kEsc, pc::ExtKey(0x1C)}},
      {"Esc then Alt with a letter", "\x1b\x1bq", {pc::kEsc, pc::ExtKey(0x10)}},
  });
}

// These rows end with input that could still grow, so the timeout at the end of each reading
// decides. Esc [ and Esc O can be typed with Alt and become those keys; the longer beginnings are
// dropped without a key.
TEST(KeyParserTest, WhatThePauseSettles) {
  Check({
      {"a lone Esc", "\x1b", {pc::kEsc}},
      {"three Escs", "\x1b\x1b\x1b", {pc::kEsc, pc::kEsc, pc::kEsc}},
      {"Esc [ is Alt-[", "\x1b[", {pc::ExtKey(0x1A)}},
      {"Esc O is Alt-O", "\x1bO", {pc::ExtKey(0x18)}},
      {"Esc Esc [ is dropped", "\x1b\x1b[", {}},
      {"Esc Esc O is dropped", "\x1b\x1bO", {}},
      {"half a mouse report", "\x1b[M", {}},
      {"half a console key", "\x1b[[", {}},
      {"parameters without a final", "\x1b[1;5", {}},
  });
}

TEST(KeyParserTest, TheLongestSequenceIsThirtyTwoBytes) {
  // Leading zeros add length without changing the number: 2 bytes of introducer, 26 zeros and the
  // 4 of "1;5D" make 32. One more zero makes 33, and everything up to the D is dropped. The Esc
  // that stands for Alt is not counted towards the limit.
  const std::string zeros(26, '0');
  Check({
      {"32 bytes: a key", "\x1b[" + zeros + "1;5D", {pc::ExtKey(0x73)}},
      {"33 bytes: dropped", "\x1b[0" + zeros + "1;5Dq", {pc::CharKey('q')}},
      {"with Alt, 33 bytes: a key", "\x1b\x1b[" + zeros + "1;5D", {pc::ExtKey(0x73)}},
      {"with Alt, overlong", "\x1b\x1b[" + std::string(40, '1') + "zq", {pc::CharKey('q')}},
      {"cut by a control byte past the longest",
       "\x1b[" + std::string(40, '1') + "\r",
       {pc::kEnter}},
  });
}

// Two forms name the key by its character number. CSI u has the character first and the modifier
// second; modifyOtherKeys has 27, the modifier, then the character. So "97;5u" and "27;5;97~" both
// mean Ctrl-a and give code 1.
TEST(KeyParserTest, NewerKeyReportsAreUnderstood) {
  Check({
      {"CSI u letter with Ctrl", "\x1b[97;5u", {pc::CharKey(1)}},
      {"CSI u Esc and Enter", "\x1b[27u\x1b[13u", {pc::kEsc, pc::kEnter}},
      {"CSI u Alt-f", "\x1b[102;3u", {pc::ExtKey(0x21)}},
      {"modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", {pc::kEnter}},
      {"modifyOtherKeys Alt-x and Ctrl-a",
       "\x1b[27;3;120~\x1b[27;5;97~",
       {pc::ExtKey(0x2D), pc::CharKey(1)}},
      {"CSI u Shift-Tab and Shift-a", "\x1b[9;2u\x1b[97;2u", {pc::ExtKey(0x0F), pc::CharKey('a')}},
      {"CSI u of a code page character", "\x1b[233u", {pc::CharKey(0x82)}},
      {"CSI u of a character the code page lacks", "\x1b[8364u", {pc::kUntypable}},
  });
}

// The bytes are decoded first and then looked up in the code page: C3 A9 is U+00E9, which is 82h
// there. Byte-by-byte reading also proves that a character split across reads is put together
// again.
TEST(KeyParserTest, Utf8CharactersBecomeCodePage437) {
  Check({
      {"e acute", "\xc3\xa9", {pc::CharKey(0x82)}},
      {"sharp s and shade", "\xc3\x9f\xe2\x96\x91", {pc::CharKey(0xE1), pc::CharKey(0xB0)}},
      {"pound and yen", "\xc2\xa3\xc2\xa5", {pc::CharKey(0x9C), pc::CharKey(0x9D)}},
      // Characters the code page lacks come as the key no line editor set
      // takes, so a prompt refuses them with its beep.
      {"euro is not in the code page",
       "\xe2\x82\xac"
       "a",
       {pc::kUntypable, pc::CharKey('a')}},
      {"nor is a four-byte character",
       "\xf0\x9f\x98\x80"
       "b",
       {pc::kUntypable, pc::CharKey('b')}},
      {"a C1 control is no character", "\xc2\x85", {}},
  });
}

TEST(KeyParserTest, ControlGlyphsAreNotTypedAsControlKeys) {
  // U+263A is code 1 (Ctrl-A) and U+00A7 is code 15h: typed as characters they
  // would act as control keys, so they come as the untypable key.
  EXPECT_EQ(Keys("\xe2\x98\xba"), ShowKeys({pc::kUntypable}));
  EXPECT_EQ(Keys("\xc2\xa7"), ShowKeys({pc::kUntypable}));
  // The code 7Fh is expected here as a character, while the raw byte 7Fh is expected as
  // kBackspace.
  EXPECT_EQ(Keys("\xe2\x8c\x82"), ShowKeys({pc::CharKey(0x7F)}));  // the house
}

// A letter after the garbage shows where normal reading resumes: right after the final byte, with
// no parameter leaking out as text. A control byte, an Esc or a non-ASCII character inside a
// sequence ends it and is then read for itself. Of the UTF-8 rows, E0 80 80 would be NUL in three
// bytes and ED A0 80 would be U+D800; neither may be decoded.
TEST(KeyParserTest, GarbageNeverArrivesAsText) {
  Check({
      {"unknown tilde key", "\x1b[99~a", {pc::CharKey('a')}},
      {"paste bracket", "\x1b[200~\x1b[201~", {}},
      {"device attributes answer", "\x1b[?1;2cb", {pc::CharKey('b')}},
      {"focus reports", "\x1b[I\x1b[O", {}},
      {"keypad centre", "\x1b[E\x1b[G", {}},
      {"sequence cut by Enter", "\x1b[1\r", {pc::kEnter}},
      {"sequence cut by a new sequence", "\x1b[\x1b[A", {pc::kUp}},
      {"parameters cut by a new sequence", "\x1b[1\x1b[A", {pc::kUp}},
      {"cut by DEL", "\x1b[\x7f", {pc::kBackspace}},
      {"cut by a character", "\x1b[1\xc3\xa9", {pc::CharKey(0x82)}},
      {"a parameter after an intermediate", "\x1b[ 5q", {pc::CharKey('q')}},
      {"an intermediate and a final", "\x1b[2 qr", {pc::CharKey('r')}},
      {"an intermediate in SS3", "\x1bO q", {pc::CharKey('q')}},
      {"a private marker", "\x1b[>0;1;2cs", {pc::CharKey('s')}},
      {"a console key past F5", "\x1b[[Ft", {pc::CharKey('t')}},
      {"a console key cut by a digit", "\x1b[[1u", {pc::CharKey('u')}},
      {"a console key cut by Enter", "\x1b[[\r", {pc::kEnter}},
      {"Alt with a sequence of no known form", "\x1b\x1b[9z", {}},
      {"CSI u with no code, a NUL and a C1 code", "\x1b[u\x1b[0u\x1b[133u", {}},
      {"CSI u of DEL is Backspace", "\x1b[127u", {pc::kBackspace}},
      {"overlong run of parameters", "\x1b[" + std::string(40, '1') + "z", {}},
      {"stray continuation bytes",
       "\x80\xbf"
       "c",
       {pc::CharKey('c')}},
      {"invalid lead bytes",
       "\xc0\xc1\xf5\xff"
       "d",
       {pc::CharKey('d')}},
      {"character cut by a letter", "\xc3(", {pc::CharKey('(')}},
      {"overlong form",
       "\xe0\x80\x80"
       "e",
       {pc::CharKey('e')}},
      {"surrogate",
       "\xed\xa0\x80"
       "f",
       {pc::CharKey('f')}},
  });
}

TEST(KeyParserTest, LatinOneTerminal) {
  KeyParser p(kTimeout);
  // Each byte is now a whole character. In UTF-8 mode E9 would open a three-byte character and
  // wait for the rest.
  p.SetUtf8(false);
  // e acute, pound, a C1 control (no character), the currency sign (not in
  // the code page).
  p.Feed("\xe9\xa3\x85\xa4");
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({pc::CharKey(0x82), pc::CharKey(0x9C), pc::kUntypable}));
}

TEST(KeyParserTest, LoneEscWaitsForTheTimeout) {
  KeyParser p(kTimeout);
  // A result of -1 means that nothing is pending, so a caller has no time limit to wait for.
  EXPECT_EQ(p.MsUntilTimeout(), -1);
  EXPECT_EQ(p.Feed(0x1B), KeyParser::Status::kNeedMore);
  EXPECT_FALSE(p.HasKey());
  EXPECT_EQ(p.MsUntilTimeout(), kTimeout);
  // Short waits add up: 49 ms leave the Esc open with 1 ms to go, and the next single millisecond
  // settles it.
  EXPECT_EQ(p.Tick(kTimeout - 1), KeyParser::Status::kNeedMore);
  EXPECT_FALSE(p.HasKey());
  EXPECT_EQ(p.MsUntilTimeout(), 1);
  EXPECT_EQ(p.Tick(1), KeyParser::Status::kIdle);
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({pc::kEsc}));
  EXPECT_EQ(p.MsUntilTimeout(), -1);
}

TEST(KeyParserTest, TimingDecidesBetweenEscAndASequence) {
  struct Step {
    std::string bytes;
    // Time passed to Tick after the bytes. With 0 nothing can be settled by the clock, so the keys
    // have to come from the bytes alone.
    int then_ms;
  };
  struct TimedCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<pc::PcKey> keys;
  };
  // In the row of slow reads the pauses add up to 90 ms, more than the timeout of 50, and the key
  // still arrives whole. This holds only because each new byte starts the wait afresh.
  const std::vector<TimedCase> cases = {
      {"Esc then x after the timeout",
       {{"\x1b", kTimeout}, {"x", 0}},
       {pc::kEsc, pc::CharKey('x')}},
      {"Esc and x at once is Alt-x", {{"\x1bx", 0}}, {pc::ExtKey(0x2D)}},
      {"sequence split over slow reads",
       {{"\x1b", 30}, {"[", 30}, {"1;5", 30}, {"D", 0}},
       {pc::ExtKey(0x73)}},
      {"Esc Esc then the timeout", {{"\x1b\x1b", kTimeout}}, {pc::kEsc, pc::kEsc}},
      {"Esc Esc then x", {{"\x1b\x1bx", 0}}, {pc::kEsc, pc::ExtKey(0x2D)}},
      {"Esc [ alone is Alt-[", {{"\x1b[", kTimeout}}, {pc::ExtKey(0x1A)}},
      {"Esc O alone is Alt-O", {{"\x1bO", kTimeout}}, {pc::ExtKey(0x18)}},
      {"sequence cut short is dropped", {{"\x1b[1;", kTimeout}, {"A", 0}}, {pc::CharKey('A')}},
      {"half a character is dropped", {{"\xe2\x96", kTimeout}, {"\x91", 0}}, {}},
      {"time with nothing pending changes nothing", {{"", 1000}, {"\x1b[A", 0}}, {pc::kUp}},
  };
  for (const auto& c : cases) {
    KeyParser p(kTimeout);
    for (const auto& s : c.steps) {
      p.Feed(s.bytes);
      p.Tick(s.then_ms);
    }
    EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys(c.keys)) << c.what;
    // The right keys are not enough: a parser still inside a sequence would misread whatever is
    // typed next.
    EXPECT_EQ(p.State(), KeyParser::Status::kIdle) << c.what;
  }
}

// An added sequence is looked up ahead of the built-in forms. The final DEL shows that an entry
// without a leading Esc cannot change what a single byte means.
TEST(KeyParserTest, TerminalSequencesFromTerminfo) {
  KeyParser p(kTimeout);
  p.AddSequence("\x1bOw", pc::kEnd);            // overrides the keypad's 7
  p.AddSequence("\x1b[25~", pc::ExtKey(0x3B));  // a key the built-in table lacks
  p.AddSequence("\x7f", pc::kDel);              // not an escape sequence: ignored
  p.Feed("\x1bOw\x1b[25~\x7f");
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({pc::kEnd, pc::ExtKey(0x3B), pc::kBackspace}));
}

// Esc O P is F1 by itself and also the start of the added sequence, so the parser must hold F1
// back until an x or the timeout decides. The added key has a different code from F1, which shows
// which reading won.
TEST(KeyParserTest, ALongerTerminalSequenceWinsOverTheBuiltInForm) {
  KeyParser p(kTimeout);
  p.AddSequence("\x1bOPx", pc::ExtKey(0x44));
  p.Feed("\x1bOP");
  EXPECT_FALSE(p.HasKey());  // could still become the terminal's own key
  p.Feed("x");
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({pc::ExtKey(0x44)}));
  // Alone, the built-in form is settled at the timeout.
  p.Feed("\x1bOP");
  p.Tick(kTimeout);
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({pc::ExtKey(0x3B)}));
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
    std::vector<pc::PcKey> keys;
  };
  const std::vector<BreakCase> cases = {
      {"a function key and Enter", "\x1bOPx", "\x1bOP\r", {pc::ExtKey(0x3B), pc::kEnter}},
      {"Alt-M and a letter", "\x1bM[", "\x1bMC", {pc::ExtKey(0x32), pc::CharKey('C')}},
      {"Alt-1 and Enter",
       "\x1b"
       "1F",
       "\x1b"
       "1\r",
       {pc::ExtKey(0x78), pc::kEnter}},
      {"Esc and a control key",
       "\x1b\x19z",
       "\x1b\x19k",
       {pc::kEsc, pc::CharKey(0x19), pc::CharKey('k')}},
  };
  for (const BreakCase& c : cases) {
    KeyParser p(kTimeout);
    // No row expects this code, so a terminal sequence wrongly taken as matched would show in the
    // keys.
    p.AddSequence(c.terminal_sequence, pc::ExtKey(0x44));
    p.Feed(c.bytes);
    p.Tick(kTimeout);
    EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys(c.keys)) << c.what;
  }
}

// Leaves two finished keys and half a sequence behind, so both the queue and the partial state
// must go. If Esc [ survived the reset, the A fed next would complete the Up arrow instead of
// being typed.
TEST(KeyParserTest, ResetForgetsEverything) {
  KeyParser p(kTimeout);
  p.Feed("ab\x1b[");
  p.Reset();
  EXPECT_FALSE(p.HasKey());
  EXPECT_EQ(p.State(), KeyParser::Status::kIdle);
  p.Feed("A");
  EXPECT_EQ(ShowKeys(TakeAll(p)), ShowKeys({pc::CharKey('A')}));
}

}  // namespace
}  // namespace grimwell::platform
