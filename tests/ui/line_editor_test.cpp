#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pc/console.h"
#include "pc/keys.h"
#include "support/virtual_machine.h"
#include "ui/recording_backend.h"

namespace grimwell {
namespace {

using pc::PcKey;

// A key script in a compact form: plain characters are one-code keys;
// <Name> is a named key (<Left>, <Right>, <Home>, <End>, <Ins>, <Del>, <Up>,
// <F1>, <BS>, <Enter>, <Esc>, <^Y>, <Tab>); <xHH> is the two-code key with
// second code HH, <cHH> the one-code key HH. Keys between [ and ] are typed
// ahead (already waiting when the program asks); the others arrive only when
// the program blocks for a key.
void Script(platform::VirtualBackend& vm, const std::string& keys) {
  bool ahead = false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    PcKey key;
    if (keys[i] == '[') {
      ahead = true;
      continue;
    }
    if (keys[i] == ']') {
      ahead = false;
      continue;
    }
    if (keys[i] == '<') {
      const std::size_t close = keys.find('>', i);
      const std::string name = keys.substr(i + 1, close - i - 1);
      i = close;
      if (name == "Left")
        key = pc::kLeft;
      else if (name == "Right")
        key = pc::kRight;
      else if (name == "Home")
        key = pc::kHome;
      else if (name == "End")
        key = pc::kEnd;
      else if (name == "Ins")
        key = pc::kIns;
      else if (name == "Del")
        key = pc::kDel;
      else if (name == "Up")
        key = pc::kUp;
      else if (name == "F1")
        key = pc::ExtKey(pc::kScanF1);
      else if (name == "BS")
        key = pc::kBackspace;
      else if (name == "Enter")
        key = pc::kEnter;
      else if (name == "Esc")
        key = pc::kEsc;
      else if (name == "^Y")
        key = pc::kCtrlY;
      else if (name == "Tab")
        key = pc::CharKey(pc::kKeyTab);
      else if (name[0] == 'x')
        key = pc::ExtKey(static_cast<std::uint8_t>(std::strtol(name.c_str() + 1, nullptr, 16)));
      else if (name[0] == 'c')
        key = pc::CharKey(static_cast<std::uint8_t>(std::strtol(name.c_str() + 1, nullptr, 16)));
      else
        ADD_FAILURE() << "unknown key <" << name << ">";
    } else {
      key = pc::CharKey(static_cast<std::uint8_t>(keys[i]));
    }
    if (ahead) {
      vm.TypeAhead(key);
    } else {
      vm.Type(key);
    }
  }
}

// The field lies away from the screen's edges, so the rows above and below it exist and can be
// checked for stray writes.
constexpr std::uint8_t kCol = 10;
constexpr std::uint8_t kRow = 5;
constexpr std::uint8_t kFieldAttr = 0x7E;
// Differs from kFieldAttr, so a cell shows whether the highlight of the untouched proposal is
// still there.
constexpr std::uint8_t kInitialAttr = 0x7F;
constexpr std::uint8_t kFill = 0xB1;  // shows as ▒

// One row of the table. The members without a default are those that Case always sets; the limits
// at the end have defaults that With replaces for the rows that need others.
struct EditCase {
  const char* name;
  std::string initial;
  std::string keys;
  std::string text;       // edit_text on return
  std::uint8_t last_key;  // last_key on return
  int beeps;              // error beeps heard
  // May be longer than max_len, because a proposal longer than the field is shown whole.
  std::string field;      // the cells from the field's first on, as shown ("" = not checked)
  std::string attrs;      // per cell: I initial_attr, F field_attr, . any ("" = not checked)
  // Can equal the length of the field: after eight characters in an eight-cell field the cursor
  // stands at 8, one cell past the last.
  int cursor = -1;        // cursor column minus the field's first column (-1 = not checked)
  // Matches the eight cells spelled out in most expected fields.
  std::uint8_t max_len = 8;
  std::uint8_t char_set = kExtendedChars;
  bool upper = false;
  bool hidden = false;
};

// Test names are enough in failure reports.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class LineEditorTest : public testing::VirtualMachineTest,
                       public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditorTest, KeysGiveTextLastKeyBeepsAndField) {
  const EditCase& c = GetParam();
  Script(Vm(), c.keys);
  ShortString text = "left over";
  std::uint8_t last = 0;
  try {
    LineEditor(text, last, ShortString(c.initial), c.char_set, c.max_len, kCol, kRow, kFieldAttr,
               kInitialAttr, kFill, c.hidden, c.upper);
  } catch (const platform::KeyScriptExhausted& e) {
    FAIL() << e.what();
  }
  EXPECT_EQ(text.str(), c.text);
  EXPECT_EQ(last, c.last_key);
  EXPECT_EQ(Vm().ErrorBeeps(), c.beeps);
  EXPECT_EQ(Vm().KeysLeft(), 0u) << "every scripted key is read or discarded";
  if (!c.field.empty()) {
    // Count the cells of the expected text (UTF-8: ▒ is three bytes).
    int cells = 0;
    for (unsigned char ch : c.field) cells += (ch & 0xC0) != 0x80;
    EXPECT_EQ(Text(kCol, kRow, cells), c.field);
  }
  for (std::size_t i = 0; i < c.attrs.size(); ++i) {
    const int col = kCol + static_cast<int>(i);
    if (c.attrs[i] == 'I') {
      EXPECT_EQ(AttrAt(col, kRow), kInitialAttr) << "column " << col;
    } else if (c.attrs[i] == 'F') {
      EXPECT_EQ(AttrAt(col, kRow), kFieldAttr) << "column " << col;
    }
  }
  if (c.cursor >= 0) {
    EXPECT_EQ(GetDisplay().CursorCol(), kCol + c.cursor);
    EXPECT_EQ(GetDisplay().CursorRow(), kRow);
  }
  // Whatever happened, the editor leaves the field attribute and the insert cursor.
  EXPECT_EQ(pc::TextAttr(), kFieldAttr);
  EXPECT_EQ(GetDisplay().CursorStart(), 6);
  EXPECT_EQ(GetDisplay().CursorEnd(), 7);
  // Cells outside the field's row stay untouched.
  EXPECT_EQ(Row(kRow - 1), std::string(80, ' '));
  EXPECT_EQ(Row(kRow + 1), std::string(80, ' '));
}

// Builds a row with the default limits. Expectations left out at the end are not checked, so a row
// about the text alone can stop after the beeps.
EditCase Case(const char* name, std::string initial, std::string keys, std::string text,
              std::uint8_t last, int beeps, std::string field = "", std::string attrs = "",
              int cursor = -1) {
  EditCase c;
  c.name = name;
  c.initial = std::move(initial);
  c.keys = std::move(keys);
  c.text = std::move(text);
  c.last_key = last;
  c.beeps = beeps;
  c.field = std::move(field);
  c.attrs = std::move(attrs);
  c.cursor = cursor;
  return c;
}

// Takes the row by value and returns the changed copy, so it can wrap a Case call inside the
// table. Each of the four limits is overwritten, those not passed with the same defaults as in
// EditCase.
EditCase With(EditCase c, std::uint8_t max_len, std::uint8_t char_set = kExtendedChars,
              bool upper = false, bool hidden = false) {
  c.max_len = max_len;
  c.char_set = char_set;
  c.upper = upper;
  c.hidden = hidden;
  return c;
}

const EditCase kEditCases[] = {
    // The proposed text and the first key.
    Case("FirstCharReplacesProposal", "ABC", "X<Enter>", "X", 13, 0, "X▒▒▒▒▒▒▒", "FFFFFFFF", 1),
    Case("FirstLeftKeepsProposalInFieldColour", "ABC", "<Left>X<Enter>", "ABXC", 13, 0, "ABXC▒▒▒▒",
         "FFFFFFFF", 3),
    Case("EnterAtOnceKeepsHighlight", "ABC", "<Enter>", "ABC", 13, 0, "ABC▒▒▒▒▒", "IIIFFFFF", 3),
    Case("FirstBackspaceEditsProposal", "ABC", "<BS><Enter>", "AB", 13, 0, "AB▒▒▒▒▒▒", "FFFFFFFF",
         2),
    Case("EscGivesProposalBack", "ABC", "<Left>Q<BS><Del>ZZ<Esc>", "ABC", 27, 0),
    Case("EscAfterReplacementGivesProposal", "ABC", "XYZ<Esc>", "ABC", 27, 0),
    Case("CtrlYEmpties", "ABC", "<^Y><Enter>", "", 13, 0, "▒▒▒▒▒▒▒▒", "FFFFFFFF", 0),
    Case("CtrlYThenTypingAppends", "ABC", "<^Y>DE<Enter>", "DE", 13, 0, "DE▒▒▒▒▒▒", "", 2),
    // Moving and deleting.
    Case("EmptyProposalBackspaceAndRightBeepDelSilent", "", "<BS><Right><Del><Enter>", "", 13, 2,
         "▒▒▒▒▒▒▒▒", "", 0),
    Case("LeftAtStartBeeps", "AB", "<Home><Left><Enter>", "AB", 13, 1, "", "", 0),
    Case("HomeRightEnd", "ABC", "<Home><Right>X<End>Y<Enter>", "AXBCY", 13, 0, "AXBCY▒▒▒", "", 5),
    Case("DelInMiddle", "ABCD", "<Home><Del><Enter>", "BCD", 13, 0, "BCD▒▒▒▒▒", "FFFFFFFF", 0),
    Case("DelAtEndSilent", "ABCD", "<End><Del><Enter>", "ABCD", 13, 0, "ABCD▒▒▒▒", "", 4),
    Case("BackspaceInMiddle", "ABCD", "<Left><BS><Enter>", "ABD", 13, 0, "ABD▒▒▒▒▒", "FFFFFFFF", 2),
    Case("BackspaceToEmpty", "AB", "<BS><BS><BS><Enter>", "", 13, 1, "▒▒▒▒▒▒▒▒", "", 0),
    Case("OtherExtendedKeysBeep", "AB", "<F1><Up><x3C>C<Enter>", "ABC", 13, 3),
    // Second codes act by their own value: keys whose second code is a
    // lower-case letter never act as Home, Left, Right, End, Ins or Del.
    Case("LowerCaseSecondCodesAreRefused", "ABC", "<x67><x6B><x6D><x6F><x72><x73>X<Enter>", "ABCX",
         13, 6, "ABCX▒▒▒▒", "", 4),
    // Insert and overwrite.
    With(Case("NinthKeyOfFullFieldDroppedSilently", "", "ABCDEFGHI<Enter>", "ABCDEFGH", 13, 0,
              "ABCDEFGH", "", 8),
         8),
    With(Case("OverwriteAfterInsHome", "", "ABCDEFGH<Ins><Home>Z<Enter>", "ZBCDEFGH", 13, 0,
              "ZBCDEFGH", "", 1),
         8),
    Case("OverwriteInMiddle", "ABCD", "<Home><Ins>XY<Enter>", "XYCD", 13, 0, "XYCD▒▒▒▒", "", 2),
    Case("OverwriteAtEndAppends", "ABCD", "<Ins>XY<Enter>", "ABCDXY", 13, 0, "ABCDXY▒▒", "", 6),
    Case("InsTwiceIsInsertAgain", "ABCD", "<Home><Ins><Ins>X<Enter>", "XABCD", 13, 0),
    With(Case("OverwriteFullFieldAtEndDoesNothing", "ABCD", "<Ins>X<Enter>", "ABCD", 13, 0, "ABCD",
              "", 4),
         4),
    With(Case("OverwriteFullFieldBeforeEnd", "ABCD", "<Ins><Left>X<Enter>", "ABCX", 13, 0, "ABCX",
              "", 4),
         4),
    With(Case("InsertIntoFullFieldDropped", "ABCD", "<Left>X<Enter>", "ABCD", 13, 0, "ABCD", "", 3),
         4),
    // A proposal longer than the field is kept, and replaced whole.
    With(Case("LongProposalKept", "ABCDEF", "<Enter>", "ABCDEF", 13, 0, "ABCDEF", "IIIIII"), 4),
    With(Case("LongProposalReplacedAndCleared", "ABCDEF", "X<Enter>", "X", 13, 0, "X▒▒▒▒▒"), 4),
    With(Case("LongProposalBackspaceClearsLastCell", "ABCDEF", "<BS><Enter>", "ABCDE", 13, 0,
              "ABCDE▒", "", 5),
         4),
    With(Case("LongProposalTakesNoMoreKeys", "ABCDEF", "<End>XY<Ins>Z<Enter>", "ABCDEF", 13, 0), 4),
    // Character sets and upper-casing.
    With(Case("UpperCaseStoresCapitals", "", "abc<Enter>", "ABC", 13, 0), 8, kExtendedChars, true),
    Case("WithoutUpperCaseKeepsLowerCase", "", "abc<Enter>", "abc", 13, 0),
    With(Case("FileNameSetRefusesSpaceAndStar", "", "A B*C<Enter>", "ABC", 13, 2), 8,
         kFileNameChars),
    With(Case("WildcardSetTakesQuestionAndStar", "", "A?*:<Enter>", "A?*", 13, 1), 8,
         kWildcardChars),
    With(Case("PathSetTakesColonAndBackslash", "", "C:\\*.?<Enter>", "C:\\*.?", 13, 0), 8,
         kPathChars),
    With(Case("NumberSetRefusesLettersButE", "", "1.5E-3x e<Enter>", "1.5E-3", 13, 3), 8,
         kNumberChars),
    With(Case("NumberSetTakesUpperCasedE", "", "2e+1<Enter>", "2E+1", 13, 0), 8, kNumberChars,
         true),
    Case("ExtendedSetRefusesTabAndFF", "", "<Tab><cFF><cE1><c7F><Enter>", "\xE1\x7F", 13, 2),
    // The key of a typed character the code page lacks is refused like any
    // other: a beep, and the proposed text still waits to be replaced.
    Case("UntypableCharacterBeepsAndKeepsTheProposal", "ABC", "<cFF>X<Enter>", "X", 13, 1),
    With(Case("PrintableSetRefusesHighCodes", "", "<cE1>A<Enter>", "A", 13, 1), 8, kPrintableChars),
    // Hidden text shows the mask character (code 0, a blank) for each one.
    With(Case("HiddenShowsMask", "ABC", "<End>D<Enter>", "ABCD", 13, 0, "    ▒▒▒▒", "", 4), 8,
         kExtendedChars, false, true),
    With(Case("HiddenDelRedrawsMasks", "ABC", "<Home><Del><Enter>", "BC", 13, 0, "  ▒▒▒▒▒▒", "", 0),
         8, kExtendedChars, false, true),
    // Keys waiting at the start, after an extended key and at the end are dropped.
    Case("KeysTypedBeforeStartDropped", "", "[QQ]A<Enter>", "A", 13, 0),
    Case("KeysTypedDuringExtendedKeyDropped", "ABC", "<Left>[XY]Z<Enter>", "ABZC", 13, 0),
    Case("KeysTypedAfterEnterDropped", "", "A<Enter>[ZZ]", "A", 13, 0),
    Case("KeysTypedAheadOfPlainKeysKept", "", "A[BC]<Enter>", "ABC", 13, 0),
};

// GoogleTest builds test names from what this function returns, so the names in the table must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, LineEditorTest, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& param) {
                           return std::string(param.param.name);
                         });

class LineEditorDeviceTest : public testing::VirtualMachineTest {};

TEST_F(LineEditorDeviceTest, InsertUnderlineAndOverwriteBlock) {
  // Starting from the block shape, the 6 to 7 seen at the first read must have been set by the
  // editor.
  GetDisplay().SetCursorShape(0, 15);  // whatever the previous call left
  Script(Vm(), "<Ins>X<Ins>Y<Ins><Enter>");
  ShortString text;
  std::uint8_t last = 0;
  {
    // Lives in its own block, so it is gone before the checks on the final state below. Its record
    // holds the cursor shape at each key read.
    testing::RecordingBackend recorder(Vm());
    LineEditor(text, last, ShortString(""), kExtendedChars, 8, 1, 1, 0x07, 0x07, '.', false, false);
    std::vector<std::pair<int, int>> shapes;
    for (const auto& seen : recorder.reads) shapes.emplace_back(seen.cursor_start, seen.cursor_end);
    // One shape per key of the script, as it stood when that key was read. Ins therefore shows its
    // effect one entry later: the first is read under the insert cursor, X and the second Ins
    // under the block, Y and the third Ins under the insert cursor, and Enter under the block.
    const std::vector<std::pair<int, int>> expected = {{6, 7}, {0, 15}, {0, 15},
                                                       {6, 7}, {6, 7},  {0, 15}};
    EXPECT_EQ(shapes, expected);
  }
  EXPECT_EQ(text.str(), "XY");
  // The last Ins left the block on, so the editor itself has to put this shape back on return.
  EXPECT_EQ(GetDisplay().CursorStart(), 6) << "editing ends with the insert cursor";
  EXPECT_EQ(GetDisplay().CursorEnd(), 7);
}

TEST_F(LineEditorDeviceTest, ErrorBeepIs300HzFor30Ms) {
  ErrorBeep();
  // One sound made up of a single tone: the beep is neither repeated nor followed by a pause
  // entry.
  ASSERT_EQ(Vm().sounds.size(), 1u);
  ASSERT_EQ(Vm().sounds[0].size(), 1u);
  EXPECT_EQ(Vm().sounds[0][0].hz, 300);
  EXPECT_EQ(Vm().sounds[0][0].ms, 30);
}

// Checks each set by its exact size as well as by samples, so an extra member is noticed even if
// no sample names it.
TEST(CharSetTest, MembersOfEachSet) {
  struct SetCase {
    std::uint8_t set;
    int members;
    std::string some_in;
    std::string some_out;
  };
  // The sizes can be checked by hand: codes 32 to 126 are 95 and codes 32 to 254 are 223. The
  // wildcard set is the file name set plus ? and *, 77 + 2 = 79, and the path set adds the colon
  // and backslash for 81. The number set has ten digits and four signs. A set number without a
  // definition, here 6, contains nothing.
  const SetCase cases[] = {
      {kPrintableChars, 95, " ~aZ0", std::string("\x7F\x1F\x80", 3)},
      {kExtendedChars, 223, std::string(" \x7F\xB1\xFE", 4), std::string("\xFF\x1F\x08", 3)},
      {kFileNameChars, 77, "aZ09~!@#$%^&()-_{}.", " *?:\\+=,;[]"},
      {kWildcardChars, 79, "a.?*", " :\\"},
      {kPathChars, 81, "a.?*:\\", " /+"},
      {kNumberChars, 14, "0123456789.-+E", "e ,aF"},
      {6, 0, "", "aZ0 "},
  };
  for (const SetCase& c : cases) {
    int n = 0;
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop would
    // not end.
    for (int code = 0; code < 256; ++code)
      n += CharSetContains(c.set, static_cast<std::uint8_t>(code));
    // The set number is converted for the message, since a std::uint8_t would be printed as a
    // character.
    EXPECT_EQ(n, c.members) << "set " << int(c.set);
    // Samples with the high bit set, such as 0xB1, may be negative as char; the cast gives back
    // their code.
    for (char ch : c.some_in)
      EXPECT_TRUE(CharSetContains(c.set, static_cast<std::uint8_t>(ch))) << int(c.set) << " " << ch;
    for (char ch : c.some_out)
      EXPECT_FALSE(CharSetContains(c.set, static_cast<std::uint8_t>(ch)))
          << int(c.set) << " " << ch;
  }
}

}  // namespace
}  // namespace grimwell
