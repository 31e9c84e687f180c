/*
 * Opens message, confirm and prompt boxes on a simulated machine and checks what they show, which
 * keys they take and what they leave behind. Keys are queued first, because a box reads them
 * before it returns; a recorder then supplies the screen as it was at a key read, when the box was
 * still open. The fixture fills the display with a known pattern, against which both the cells
 * around an open box and the whole screen after it are compared. Further tests limit the memory
 * budget or pass texts and rectangles that do not fit the screen.
 */
#include "ui/boxes.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/memory.h"
#include "support/virtual_machine.h"
#include "ui/recording_backend.h"
#include "ui/window.h"

namespace grimwell {
namespace {

using testing::SeenScreen;

class BoxTest : public testing::VirtualMachineTest {
 protected:
  // A background every box must leave as it found it.
  void SetUp() override {
    VirtualMachineTest::SetUp();
    auto& cells = GetDisplay().Cells();
    // Neighbouring cells differ, and one row further on the alphabet has moved by two letters (80
    // % 26 = 2), so a cell put back one column or one row off is noticed.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i] = pc::Cell{static_cast<std::uint8_t>('a' + i % 26), 0x02};
    }
    background_ = cells;
  }

  // Columns and rows count from 1: column 80 of row 2 is cell 1 * 80 + 79 = 159.
  const pc::Cell& Background(int col, int row) const {
    return background_[(row - 1) * 80 + (col - 1)];
  }

  // The double frame from (x1, y1) to (x2, y2) in attr, with the cells
  // around it still the background.
  void ExpectBox(const SeenScreen& s, int x1, int y1, int x2, int y2, std::uint8_t attr) {
    const struct {
      int col, row;
      std::uint8_t ch;
    } corners[] = {{x1, y1, 0xC9}, {x2, y1, 0xBB}, {x1, y2, 0xC8}, {x2, y2, 0xBC}};
    for (const auto& c : corners) {
      EXPECT_EQ(s.At(c.col, c.row).ch, c.ch) << c.col << "," << c.row;
      EXPECT_EQ(s.At(c.col, c.row).attr, attr) << c.col << "," << c.row;
    }
    // The sides are sampled at the middle row only, which is row 12 both for a box on rows 10 to
    // 14 and for one on rows 11 to 13.
    EXPECT_EQ(s.At(x1, (y1 + y2) / 2).ch, 0xBA);
    EXPECT_EQ(s.At(x2, (y1 + y2) / 2).ch, 0xBA);
    EXPECT_EQ(s.At(x1 + 1, y1 + 1).attr, attr) << "interior filled in the frame colour";
    for (int row = y1; row <= y2; ++row) {
      // A box may touch the left or right edge of the screen, where there is no column beside it
      // to compare. The rows above and below are read without such a test, so y1 must be greater
      // than 1 and y2 less than the last row.
      if (x1 > 1) {
        EXPECT_EQ(s.At(x1 - 1, row), Background(x1 - 1, row)) << "row " << row;
      }
      if (x2 < 80) {
        EXPECT_EQ(s.At(x2 + 1, row), Background(x2 + 1, row)) << "row " << row;
      }
    }
    for (int col = x1; col <= x2; ++col) {
      EXPECT_EQ(s.At(col, y1 - 1), Background(col, y1 - 1)) << "column " << col;
      EXPECT_EQ(s.At(col, y2 + 1), Background(col, y2 + 1)) << "column " << col;
    }
  }

  // Compares characters only; a test that cares about colours has to look at attr itself.
  std::string SeenText(const SeenScreen& s, int col, int row, int count) const {
    std::string out;
    for (int c = col; c < col + count; ++c) out += static_cast<char>(s.At(c, row).ch);
    return out;
  }

  bool ScreenUnchanged() { return GetDisplay().Cells() == background_; }

  // The copy SetUp takes once the pattern is in place.
  std::array<pc::Cell, pc::Display::kCells> background_{};
};

// --- MessageBox ---

struct MessageCase {
  std::string message;
  int x1, x2;     // the box spans rows 10 to 14
  int text_col;   // where the message starts on row 12
  int shown;      // characters of the message shown
  int title_col;  // the mark left of the title on row 10, 0 = no title
};

// GoogleTest finds this overload by its name and uses it to describe the parameter when a test
// fails.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.message.size() << " characters";
}

class MessageBoxGeometryTest : public BoxTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageBoxGeometryTest, BoxTextAndTitle) {
  const MessageCase& c = GetParam();
  Vm().Type("x");
  {
    testing::RecordingBackend recorder(Vm());
    MessageBox(ShortString(c.message));
    // One read means that the box took a single key. The screen has to come from the recorder,
    // since the box is gone from the display once MessageBox returns.
    ASSERT_EQ(recorder.reads.size(), 1u);
    const SeenScreen& s = recorder.reads[0];
    ExpectBox(s, c.x1, 10, c.x2, 14, 0x4E);
    EXPECT_EQ(SeenText(s, c.text_col, 12, c.shown), c.message.substr(0, c.shown));
    for (int col = c.text_col; col < c.text_col + c.shown; ++col) {
      EXPECT_EQ(s.At(col, 12).attr, 0x4F) << col;
    }
    EXPECT_EQ(s.At(c.text_col - 1, 12).ch, ' ') << "one blank column inside the left frame";
    EXPECT_EQ(s.At(c.text_col + c.shown, 12).ch, ' ') << "and one inside the right frame";
    if (c.title_col != 0) {
      EXPECT_EQ(SeenText(s, c.title_col, 10, 9), "\xB5\xAF !!! \xAE\xC6");
      EXPECT_EQ(s.At(c.title_col, 10).attr, 0x4E);
    } else {
      // Without a title the top edge is an unbroken double line between the corners.
      for (int col = c.x1 + 1; col < c.x2; ++col) EXPECT_EQ(s.At(col, 10).ch, 0xCD) << col;
    }
  }
  EXPECT_TRUE(ScreenUnchanged());
  // Whatever memory the box took while it was open has been given back.
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

// These two lie on either side of a full row: with a frame and a blank column at each end, 75
// characters take 79 columns and 76 take all 80.
const std::string k75(75, 'm');
const std::string k76(76, 'n');

// H in the notes is half of its argument, with a remaining half going to the even neighbour, so
// H(7) is 4. For eight characters the title mark is at 34 + 6 - 4 = 36; for 76 characters H(79) is
// 40 and the mark moves to 1 + 40 - 4 = 37.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageBoxGeometryTest,
    ::testing::Values(MessageCase{"No data stored!", 31, 49, 33, 15, 36},
                      MessageCase{"Short", 36, 44, 38, 5, 0},
                      MessageCase{"Seven!!", 35, 45, 37, 7, 0},    // a title needs 8 characters
                      MessageCase{"Eight!!!", 34, 46, 36, 8, 36},  // 34 + H(12) - H(7)
                      MessageCase{"", 38, 42, 40, 0, 0}, MessageCase{k75, 1, 79, 3, 75, 36},
                      // 76 characters: the box starts at column 1 and the
                      // message keeps its blank columns.
                      MessageCase{k76, 1, 80, 3, 76, 37}));

TEST_F(BoxTest, MessageBoxShowsTildesAsTheyAre) {
  Vm().Type("x");
  testing::RecordingBackend recorder(Vm());
  MessageBox(ShortString("~E+~Hi"));
  ASSERT_EQ(recorder.reads.size(), 1u);
  // All six characters take a column, so the emphasis code is shown as text and not obeyed.
  EXPECT_EQ(SeenText(recorder.reads[0], 37, 12, 6), "~E+~Hi");
}

TEST_F(BoxTest, MessageBoxClosesOnAWaitingKeyAndDropsTheRest) {
  Vm().TypeAhead("ab");  // typed before the box appeared
  Vm().TypeAhead(pc::kDown);
  Vm().Type("c");  // typed later: not the box's
  MessageBox(ShortString("Not found"));
  // Four keys went in. The first waiting key closes the box, the two waiting behind it are
  // dropped, and the one typed later remains.
  EXPECT_EQ(Vm().KeysLeft(), 1u);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(BoxTest, MessageBoxClosesOnATwoCodeKey) {
  Vm().Type(pc::kDel);
  Vm().Type("z");
  MessageBox(ShortString("Not found"));
  // The closing key is used up whole: its second code must not be left for the next reader.
  EXPECT_EQ(Vm().KeysLeft(), 1u);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(BoxTest, MessageBoxWithoutMemoryStillShowsAndStays) {
  pc::TheMemory().SetBudget(10);
  Vm().Type("x");
  MessageBox(ShortString("No data stored!"));
  // Here the box is still on the display after the call, so it is read directly and without a
  // recorder.
  EXPECT_EQ(Text(33, 12, 15), "No data stored!");
  EXPECT_EQ(GetDisplay().At(31, 10).ch, 0xC9);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

// --- ConfirmBox ---

struct ConfirmGeometry {
  int length;
  int x1, x2;
  int text_col;
};

class ConfirmBoxGeometryTest : public BoxTest,
                               public ::testing::WithParamInterface<ConfirmGeometry> {};

TEST_P(ConfirmBoxGeometryTest, BoxAndCentredQuestion) {
  const ConfirmGeometry& c = GetParam();
  std::string question(static_cast<std::size_t>(c.length), 'q');
  question[0] = 'Q';
  Vm().Type("y");
  // Starts as a value the test does not expect, so that only the box's own answer can make it
  // kYes.
  Reply reply = Reply::kNotShown;
  {
    testing::RecordingBackend recorder(Vm());
    reply = ConfirmBox(ShortString(question));
    ASSERT_EQ(recorder.reads.size(), 1u);
    const SeenScreen& s = recorder.reads[0];
    ExpectBox(s, c.x1, 10, c.x2, 14, 0x71);
    EXPECT_EQ(SeenText(s, c.text_col, 12, c.length), question);
    EXPECT_EQ(s.At(c.text_col, 12).attr, 0x71);
    EXPECT_EQ(s.At(c.text_col - 1, 12).ch, ' ');
    // The title, centred: x1 + H(x2 - x1) - H(22).
    const int d = c.x2 - c.x1;
    // An odd d leaves a half, which goes to the even neighbour: 31 gives 15 + 1 = 16, and 29 gives
    // 14. The 11 is half of the 22 characters of the title. For a box from 24 to 56 the mark is at
    // 24 + 16 - 11 = 29.
    const int title_col = c.x1 + d / 2 + (d % 4 == 3 ? 1 : 0) - 11;
    EXPECT_EQ(SeenText(s, title_col, 10, 24), "\xB5Please, confirm: [Y/N]\xC6");
  }
  EXPECT_EQ(reply, Reply::kYes);
  EXPECT_TRUE(ScreenUnchanged());
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

// A short question is centred in a box from 24 to 56, so a single character stands at column 40.
// From 14 characters on, the text starts eight columns right of the left edge, as in 25 + 8 = 33,
// and the box grows with it until 62 characters reach from column 1 to 79.
INSTANTIATE_TEST_SUITE_P(Questions, ConfirmBoxGeometryTest,
                         ::testing::Values(ConfirmGeometry{13, 24, 56, 34},  // "Quit program?"
                                           ConfirmGeometry{1, 24, 56, 40},
                                           ConfirmGeometry{14, 25, 55, 33},  // narrower than 13
                                           ConfirmGeometry{15, 25, 55, 33},
                                           ConfirmGeometry{16, 24, 56, 32},
                                           ConfirmGeometry{40, 12, 68, 20},
                                           ConfirmGeometry{62, 1, 79, 9}));

// The last key is the one expected to answer; those before it must be ignored. The name becomes
// part of the test's name.
struct AnswerCase {
  const char* name;
  std::vector<pc::PcKey> keys;
  bool yes;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class ConfirmBoxAnswerTest : public BoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConfirmBoxAnswerTest, AnswersOnlyToYSAndN) {
  const AnswerCase& c = GetParam();
  for (const pc::PcKey& k : c.keys) Vm().Type(k);
  EXPECT_EQ(ConfirmBox(ShortString("Quit program?")), c.yes ? Reply::kYes : Reply::kNo);
  // This also catches an answer taken too early that happens to be the right one: if the second
  // code 0x59 counted as Y, the reply would still be yes, but two keys would be left.
  EXPECT_EQ(Vm().KeysLeft(), 0u) << "the box reads up to the answer";
  EXPECT_TRUE(ScreenUnchanged());
}

using pc::CharKey;
using pc::ExtKey;

// Del is tried because its second code on a PC keyboard is 83, the letter S, which as a plain
// character means yes. The codes 0x59 and 0x4E are likewise Y and N.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfirmBoxAnswerTest,
    ::testing::Values(
        AnswerCase{"LowerY", {CharKey('y')}, true}, AnswerCase{"UpperY", {CharKey('Y')}, true},
        AnswerCase{"LowerS", {CharKey('s')}, true}, AnswerCase{"UpperS", {CharKey('S')}, true},
        AnswerCase{"LowerN", {CharKey('n')}, false}, AnswerCase{"UpperN", {CharKey('N')}, false},
        AnswerCase{"EscAndEnterIgnored",
                   {pc::kEsc, pc::kEnter, CharKey('x'), CharKey(' '), CharKey('n')},
                   false},
        // Two-code keys never answer, whatever their second code reads as.
        AnswerCase{"DelIsNotYes", {pc::kDel, CharKey('n')}, false},
        AnswerCase{"SecondCodesYAndNIgnored", {ExtKey(0x59), ExtKey(0x4E), CharKey('y')}, true},
        AnswerCase{"LowerCaseSecondCodesIgnored",
                   {ExtKey('y'), ExtKey('n'), ExtKey('s'), CharKey('s')},
                   true}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
      // within the suite.
      return std::string(param.param.name);
    });

TEST_F(BoxTest, ConfirmBoxDropsKeysTypedBeforeItAppeared) {
  Vm().TypeAhead("y");
  Vm().Type("n");
  // A message box closes on a waiting key, but a question must not be answered by one: the early y
  // is dropped and the n decides.
  EXPECT_EQ(ConfirmBox(ShortString("Purge untagged spells?")), Reply::kNo);
  EXPECT_EQ(Vm().KeysLeft(), 0u);
}

TEST_F(BoxTest, ConfirmBoxWithoutMemoryFailsAndReadsNoKey) {
  pc::TheMemory().SetBudget(100);
  Vm().Type("y");
  // kNotShown is distinct from kNo, so a caller can tell that the question was never put to the
  // user. Unlike a message box in the same state, this one does not wait for a key.
  EXPECT_EQ(ConfirmBox(ShortString("Quit program?")), Reply::kNotShown);
  EXPECT_EQ(Vm().KeysLeft(), 1u);
  EXPECT_EQ(GetDisplay().At(24, 10).ch, 0xC9) << "the box stays drawn";
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

// A question or message too long for the screen (a question of 64
// characters would put its left edge at column 0) is shown cut in the
// middle, its first and last characters around "...", in the widest box that
// fits; the question is still asked and answered, and nothing is drawn
// outside the box.
TEST_F(BoxTest, TooLongQuestionsAndMessagesAreCutInTheMiddleAndFit) {
  EXPECT_EQ(QuestionRoom(), 63u);
  EXPECT_EQ(MessageRoom(), 76u);
  // 64 is one more than a question may have, 77 one more than a message may have.
  for (const std::size_t length : {64, 77, 255}) {
    SCOPED_TRACE(length);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
    // The room of 63 less three dots leaves 60 characters, 30 at each end. A message has 76 - 3 =
    // 73 to share, and the odd one goes to the end: 36 and 37.
    const std::string question_shown = text.substr(0, 30) + "..." + text.substr(length - 30);
    const std::string message_shown = text.substr(0, 36) + "..." + text.substr(length - 37);
    Vm().Type("n");
    Reply reply = Reply::kNotShown;
    {
      testing::RecordingBackend recorder(Vm());
      reply = ConfirmBox(ShortString(text));
      ASSERT_EQ(recorder.reads.size(), 1u);
      const SeenScreen& s = recorder.reads[0];
      ExpectBox(s, 1, 10, 79, 14, 0x71);
      EXPECT_EQ(SeenText(s, 9, 12, 63), question_shown);
      EXPECT_EQ(s.At(80, 12), Background(80, 12));
    }
    EXPECT_EQ(reply, Reply::kNo);
    EXPECT_TRUE(ScreenUnchanged());
    // A text of 64 characters still fits a message box uncut, so only the longer two go on to the
    // message half.
    if (length <= MessageRoom()) continue;
    Vm().Type("x");
    {
      testing::RecordingBackend recorder(Vm());
      MessageBox(ShortString(text));
      ASSERT_EQ(recorder.reads.size(), 1u);
      const SeenScreen& s = recorder.reads[0];
      ExpectBox(s, 1, 10, 80, 14, 0x4E);
      EXPECT_EQ(SeenText(s, 3, 12, 76), message_shown);
    }
    EXPECT_TRUE(ScreenUnchanged());
  }
  // A text that just fits is not cut. Room 7 leaves four characters around the dots, two on each
  // side; room 6 leaves three, one before and two after. Room 2 cannot hold the dots, so only the
  // first two characters are shown.
  EXPECT_EQ(CutInMiddle(ShortString("ABCDEFGH"), 8), "ABCDEFGH");
  EXPECT_EQ(CutInMiddle(ShortString("ABCDEFGH"), 7), "AB...GH");
  EXPECT_EQ(CutInMiddle(ShortString("ABCDEFGH"), 6), "A...GH");
  EXPECT_EQ(CutInMiddle(ShortString("ABCDEFGH"), 2), "AB");
}

// A window whose rectangle runs off the screen is never drawn: cells of
// the rows around it stay as they were.
TEST_F(BoxTest, AWindowOffTheScreenDrawsNothing) {
  // Each rectangle leaves the screen on one side only: column 0, column 81, row 0 and row 26.
  for (const auto& r : std::vector<std::array<std::int16_t, 4>>{
           {0, 10, 80, 14}, {1, 10, 81, 14}, {5, 0, 20, 4}, {5, 22, 20, 26}}) {
    Window w(r[0], r[1], r[2], r[3]);
    w.SetVisible(1);
    w.Show();
    w.Draw();
    // Checked after all three calls, so neither making the window visible nor showing or drawing
    // it may touch a cell.
    EXPECT_TRUE(ScreenUnchanged()) << r[0] << "," << r[1] << " " << r[2] << "," << r[3];
    w.Hide();
  }
}

// --- PromptBox ---

struct PromptGeometry {
  std::string title;
  std::int16_t width;
  int x1, x2;     // the box spans rows 11 to 13
  int field_col;  // first field cell on row 12
  int title_col;  // the mark left of the title on row 11
};

void PrintTo(const PromptGeometry& c, std::ostream* os) {
  *os << '"' << c.title << "\" width " << c.width;
}

class PromptBoxGeometryTest : public BoxTest,
                              public ::testing::WithParamInterface<PromptGeometry> {};

TEST_P(PromptBoxGeometryTest, BoxFieldAndTitle) {
  const PromptGeometry& c = GetParam();
  Vm().Type(pc::kEnter);
  std::optional<PromptAnswer> answer;
  {
    testing::RecordingBackend recorder(Vm());
    answer = PromptBox(ShortString(c.title), c.width, ShortString(""));
    ASSERT_EQ(recorder.reads.size(), 1u);
    const SeenScreen& s = recorder.reads[0];
    ExpectBox(s, c.x1, 11, c.x2, 13, 0x71);
    EXPECT_EQ(s.At(c.field_col - 1, 12).ch, ' ');
    EXPECT_EQ(s.At(c.field_col - 1, 12).attr, 0x71);
    for (int col = c.field_col; col < c.field_col + c.width; ++col) {
      EXPECT_EQ(s.At(col, 12).ch, 0xB1) << col;
      EXPECT_EQ(s.At(col, 12).attr, 0x7E) << col;
    }
    // The fill must stop after exactly width cells.
    EXPECT_NE(s.At(c.field_col + c.width, 12).ch, 0xB1);
    EXPECT_EQ(SeenText(s, c.title_col, 11, static_cast<int>(c.title.size()) + 2),
              "\xB5" + c.title + "\xC6");
    // The cursor waits in the first cell of the empty field, and must be hidden again once the box
    // has closed.
    EXPECT_TRUE(s.cursor_visible);
    EXPECT_EQ(s.cursor_col, c.field_col);
    EXPECT_EQ(s.cursor_row, 12);
  }
  ASSERT_TRUE(answer.has_value());
  // 13 is the code of Enter; the caller learns from it how the input ended.
  EXPECT_EQ(answer->last_key, 13);
  EXPECT_EQ(answer->text.str(), "");
  EXPECT_TRUE(ScreenUnchanged());
  EXPECT_FALSE(GetDisplay().CursorVisible());
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

// The column of the title mark uses the same rounding to even: H(73) is 36, so the first is 4 + 36
// - 5 = 35. In the last case the title is wider than the field, and 29 + H(23) - H(17) = 29 + 12 -
// 8 = 33.
INSTANTIATE_TEST_SUITE_P(
    Prompts, PromptBoxGeometryTest,
    ::testing::Values(PromptGeometry{"File name:", 70, 4, 77, 6, 35},  // 4 + H(73) - H(10)
                      PromptGeometry{"Keywords:", 60, 9, 72, 11, 37},  // 9 + H(63) - H(9)
                      // A long title widens the box: W = 17 + 5.
                      PromptGeometry{"Caster level 1-20", 5, 29, 52, 31, 33}));

TEST_F(BoxTest, PromptBoxUpperCasesWhatIsTyped) {
  Vm().Type("fire*ball");
  Vm().Type(pc::kEnter);
  const std::optional<PromptAnswer> answer =
      PromptBox(ShortString("Search for:"), 60, ShortString("OLD"));
  ASSERT_TRUE(answer.has_value());
  // The first typed character replaces the proposal instead of being added to it, so nothing of
  // OLD remains; the asterisk passes through unchanged.
  EXPECT_EQ(answer->text.str(), "FIRE*BALL");
  EXPECT_EQ(answer->last_key, 13);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(BoxTest, PromptBoxProposesAndEscGivesItBack) {
  Vm().Type("xyz");
  Vm().Type(pc::kEsc);
  const ShortString name("SPELLS.IDX");
  std::optional<PromptAnswer> answer;
  {
    testing::RecordingBackend recorder(Vm());
    answer = PromptBox(ShortString("File name:"), 70, name);
    ASSERT_FALSE(recorder.reads.empty());
    // Several keys are read here; only the first screen shows the proposal before any typing.
    const SeenScreen& s = recorder.reads[0];
    EXPECT_EQ(SeenText(s, 6, 12, 11), "SPELLS.IDX\xB1");
    EXPECT_EQ(s.At(6, 12).attr, 0x7F) << "the proposal is highlighted";
    // The proposal fills columns 6 to 15, so column 16 is the first free cell, in the normal field
    // colour and with the cursor on it.
    EXPECT_EQ(s.At(16, 12).attr, 0x7E);
    EXPECT_EQ(s.cursor_col, 16);
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->text.str(), "SPELLS.IDX");
  // The text equals an accepted proposal, so only last_key, 27 for Esc, tells that the input was
  // given up.
  EXPECT_EQ(answer->last_key, 27);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(BoxTest, PromptBoxWithoutMemoryGivesNothingAndReadsNoKey) {
  pc::TheMemory().SetBudget(100);
  Vm().Type("a");
  // No value at all means that the prompt could not be put; leaving it with Esc does give an
  // answer.
  EXPECT_FALSE(PromptBox(ShortString("File name:"), 70, ShortString("X")).has_value());
  EXPECT_EQ(Vm().KeysLeft(), 1u);
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

}  // namespace
}  // namespace grimwell
