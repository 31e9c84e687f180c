#include "terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/cp437.h"
#include "terminal/terminal_emulator.h"

namespace grimwell::platform {
namespace {

using grimwell::testing::TerminalEmulator;

// A terminal like tmux's entry: no background erase, so no ECH; sgr0 with
// a shift-in at its end.
TerminalCaps TmuxLike() {
  TerminalCaps c = TerminalCaps::Ansi();
  c.bce = false;
  c.ech.clear();
  c.sgr0 = "\x1b[m\x0f";
  return c;
}

// A terminal that wraps as soon as the last column is written.
TerminalCaps EagerWrap() {
  TerminalCaps c = TerminalCaps::Ansi();
  c.xenl = false;
  return c;
}

constexpr ColourMode kAllModes[] = {ColourMode::kTrueColour, ColourMode::k256, ColourMode::k16,
                                    ColourMode::k8, ColourMode::kMonochrome};

const char* ModeName(ColourMode m) {
  switch (m) {
    case ColourMode::kTrueColour:
      return "24-bit";
    case ColourMode::k256:
      return "256";
    case ColourMode::k16:
      return "16";
    case ColourMode::k8:
      return "8";
    default:
      return "mono";
  }
}

TerminalFrame BlankFrame(std::uint8_t ch = ' ', std::uint8_t attr = 0x07) {
  TerminalFrame f;
  for (auto& c : f.cells) c = pc::Cell{ch, attr};
  for (int i = 0; i < 16; ++i) f.palette[i] = pc::Display::DefaultDac(i);
  return f;
}

void Write(TerminalFrame& f, int col, int row, std::uint8_t attr, const std::string& s) {
  for (unsigned char ch : s) {
    if (col > pc::Display::kCols) break;
    f.cells[(row - 1) * pc::Display::kCols + (col - 1)] = pc::Cell{ch, attr};
    ++col;
  }
}

void Paint(TerminalFrame& f, int row, int from, int to, std::uint8_t attr) {
  for (int c = from; c <= to; ++c) f.cells[(row - 1) * pc::Display::kCols + (c - 1)].attr = attr;
}

TerminalFrame RandomFrame(std::mt19937& rng) {
  TerminalFrame f = BlankFrame();
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& c : f.cells) {
    c.ch = static_cast<std::uint8_t>(byte(rng));
    c.attr = static_cast<std::uint8_t>(byte(rng));
  }
  return f;
}

// Changes a frame the way the screen layer does: strings, blank boxes,
// attribute runs, palette entries and the cursor.
void Mutate(TerminalFrame& f, std::mt19937& rng) {
  std::uniform_int_distribution<int> col(1, 80);
  std::uniform_int_distribution<int> row(1, 25);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> small(0, 99);
  const int kind = small(rng) % 7;
  const auto attr = static_cast<std::uint8_t>(byte(rng));
  switch (kind) {
    case 0: {  // a string, sometimes running to the row's end
      std::string s(static_cast<std::size_t>(1 + small(rng) % 30), ' ');
      for (char& ch : s) ch = static_cast<char>(byte(rng));
      Write(f, col(rng), row(rng), attr, s);
      break;
    }
    case 1: {  // a blank rectangle
      const int x1 = col(rng), y1 = row(rng);
      const int x2 = std::min(80, x1 + small(rng) % 40), y2 = std::min(25, y1 + small(rng) % 8);
      for (int y = y1; y <= y2; ++y) Write(f, x1, y, attr, std::string(x2 - x1 + 1, ' '));
      break;
    }
    case 2: {  // an attribute run, as a bar moves
      const int x1 = col(rng);
      Paint(f, row(rng), x1, std::min(80, x1 + small(rng) % 50), attr);
      break;
    }
    case 3:  // a palette entry
      f.palette[small(rng) % 16] = pc::Rgb6{static_cast<std::uint8_t>(small(rng) % 64),
                                            static_cast<std::uint8_t>(small(rng) % 64),
                                            static_cast<std::uint8_t>(small(rng) % 64)};
      break;
    case 4:  // the cursor
      f.cursor_visible = small(rng) % 3 != 0;
      f.cursor_col = col(rng);
      f.cursor_row = row(rng);
      f.cursor_style = small(rng) % 2 ? CursorStyle::kBlock : CursorStyle::kUnderline;
      break;
    case 5:  // the last column and the last row, where terminals wrap
      Write(f, 79, row(rng), attr, "ab");
      Write(f, col(rng), 25, attr, "z");
      Write(f, 80, 25, attr, "q");
      break;
    default:  // nothing at all
      break;
  }
}

struct Terminal {
  const char* name;
  TerminalCaps caps;
  Geometry size;
};

std::vector<Terminal> Terminals() {
  return {
      {"ansi 80x25", TerminalCaps::Ansi(), {80, 25}},
      {"tmux 80x25", TmuxLike(), {80, 25}},
      {"eager wrap 80x25", EagerWrap(), {80, 25}},
      {"ansi 100x30", TerminalCaps::Ansi(), {100, 30}},
      {"tmux 81x26", TmuxLike(), {81, 26}},
      {"ansi 70x20", TerminalCaps::Ansi(), {70, 20}},
      {"eager wrap 80x24", EagerWrap(), {80, 24}},
      {"tmux 100x10", TmuxLike(), {100, 10}},
  };
}

TEST(TerminalOutputTest, EveryFrameDrawsExactlyWhatTheScreenHolds) {
  // The whole chain of frames, each sent as the difference from the one
  // before, must leave the terminal showing each frame in turn.
  for (const Terminal& t : Terminals()) {
    for (ColourMode mode : kAllModes) {
      std::mt19937 rng(1234);
      TerminalEmulator term(t.size.cols, t.size.rows, t.caps.xenl);
      TerminalFrame frame = RandomFrame(rng);
      term.Feed(RenderTerminalFrame(nullptr, frame, t.size, mode, t.caps));
      std::string why;
      ASSERT_TRUE(term.Shows(frame, mode, why)) << t.name << " " << ModeName(mode) << ": " << why;
      for (int step = 0; step < 300; ++step) {
        TerminalFrame next = frame;
        Mutate(next, rng);
        const std::string bytes = RenderTerminalFrame(&frame, next, t.size, mode, t.caps);
        term.Feed(bytes);
        ASSERT_TRUE(term.Shows(next, mode, why))
            << t.name << " " << ModeName(mode) << " step " << step << ": " << why;
        // Between frames the terminal keeps its default colours.
        EXPECT_EQ(term.Pen().fg, -1);
        EXPECT_EQ(term.Pen().bg, -1);
        frame = next;
      }
    }
  }
}

TEST(TerminalOutputTest, AnUnchangedFrameSendsNothing) {
  std::mt19937 rng(7);
  TerminalFrame f = RandomFrame(rng);
  f.cursor_visible = true;
  for (ColourMode mode : kAllModes) {
    EXPECT_EQ(RenderTerminalFrame(&f, f, {80, 25}, mode, TerminalCaps::Ansi()), "")
        << ModeName(mode);
  }
}

TEST(TerminalOutputTest, LookAlikeCellsAreNotSentAgain) {
  TerminalFrame before = BlankFrame(' ', 0x17);
  TerminalFrame after = before;
  // A blank shows only its background; code 0 shows as a blank.
  Write(after, 1, 1, 0x1E, "   ");
  after.cells[5] = pc::Cell{0, 0x17};
  EXPECT_EQ(
      RenderTerminalFrame(&before, after, {80, 25}, ColourMode::kTrueColour, TerminalCaps::Ansi()),
      "");
  // In 8 colours bright and dark backgrounds are one colour.
  TerminalFrame dark = BlankFrame(' ', 0x10);
  TerminalFrame bright = BlankFrame(' ', 0x90);
  EXPECT_EQ(RenderTerminalFrame(&dark, bright, {80, 25}, ColourMode::k8, TerminalCaps::Ansi()), "");
  EXPECT_NE(RenderTerminalFrame(&dark, bright, {80, 25}, ColourMode::k16, TerminalCaps::Ansi()),
            "");
}

TEST(TerminalOutputTest, OneChangedCellCostsAMoveTheCharacterAndItsColours) {
  TerminalFrame before = BlankFrame(' ', 0x07);
  TerminalFrame after = before;
  Write(after, 40, 12, 0x07, "X");
  EXPECT_EQ(RenderTerminalFrame(&before, after, {80, 25}, ColourMode::k16, TerminalCaps::Ansi()),
            "\x1b[12;40H\x1b[37m\x1b[40mX\x1b[m");
}

TEST(TerminalOutputTest, ColourSequencesOnlyWhereTheColourChanges) {
  TerminalFrame before = BlankFrame(' ', 0x07);
  TerminalFrame after = before;
  Write(after, 1, 3, 0x1F, "one colour");
  Write(after, 11, 3, 0x4E, "two");
  Write(after, 14, 3, 0x1F, "back");
  const std::string out =
      RenderTerminalFrame(&before, after, {80, 25}, ColourMode::kTrueColour, TerminalCaps::Ansi());
  const auto count = [&out](const std::string& what) {
    std::size_t n = 0;
    for (auto p = out.find(what); p != std::string::npos; p = out.find(what, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\x1b[38;2;"), 3u) << out;  // 1F, 4E, 1F again
  EXPECT_EQ(count("\x1b[m"), 1u) << out;      // back to the default at the end
  EXPECT_NE(out.find("one colour"), std::string::npos);
}

TEST(TerminalOutputTest, CharactersBecomeUtf8OnlyWhenSent) {
  TerminalFrame before = BlankFrame();
  TerminalFrame after = before;
  Write(after, 1, 1, 0x07, "\xC9\xCD\xBB\xB1\xAF");
  const std::string utf8 =
      RenderTerminalFrame(&before, after, {80, 25}, ColourMode::k16, TerminalCaps::Ansi());
  EXPECT_NE(utf8.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x96\x92\xC2\xBB"),
            std::string::npos)
      << utf8;
  TerminalCaps ascii = TerminalCaps::Ansi();
  ascii.utf8 = false;
  const std::string plain = RenderTerminalFrame(&before, after, {80, 25}, ColourMode::k16, ascii);
  EXPECT_NE(plain.find("+-+#>"), std::string::npos) << plain;
  for (unsigned char c : plain) EXPECT_LT(c, 0x80);
}

// The main window of the catalogue: a frame from column 18 to 62, rows 5 to
// 22, spell names inside, and the bar (a painted row) moving down by one.
TEST(TerminalOutputTest, ABarMoveInAListCostsWellUnder200Bytes) {
  constexpr std::uint8_t kWindow = 0x1F;
  constexpr std::uint8_t kBar = 0x71;
  TerminalFrame before = BlankFrame('\xB1', 0x01);
  // The softer palette, whose values take the most digits in 24-bit colour.
  const pc::Rgb6 soft[16] = {{0, 0, 0},    {18, 28, 40}, {22, 39, 22}, {30, 45, 46},
                             {44, 15, 15}, {34, 18, 34}, {44, 27, 7},  {44, 41, 38},
                             {34, 34, 34}, {27, 27, 52}, {15, 47, 15}, {30, 47, 58},
                             {58, 22, 30}, {55, 40, 55}, {58, 48, 0},  {53, 61, 53}};
  for (int i = 0; i < 16; ++i) before.palette[i] = soft[i];
  Write(before, 18, 5, kWindow, "\xC9" + std::string(43, '\xCD') + "\xBB");
  for (int r = 6; r <= 21; ++r) {
    Write(before, 18, r, kWindow, "\xBA" + std::string(43, ' ') + "\xBA");
    Write(before, 20, r, kWindow, "\xAF Spell number " + std::to_string(r) + " of the list");
  }
  Write(before, 18, 22, kWindow, "\xC8" + std::string(43, '\xCD') + "\xBC");
  Paint(before, 8, 19, 61, kBar);
  TerminalFrame after = before;
  Paint(after, 8, 19, 61, kWindow);
  Paint(after, 9, 19, 61, kBar);
  for (const Terminal& t : Terminals()) {
    if (t.size.cols < 80) continue;
    for (ColourMode mode : kAllModes) {
      const std::string out = RenderTerminalFrame(&before, after, t.size, mode, t.caps);
      EXPECT_LT(out.size(), 200u) << t.name << " " << ModeName(mode);
      TerminalEmulator term(t.size.cols, t.size.rows, t.caps.xenl);
      term.Feed(RenderTerminalFrame(nullptr, before, t.size, mode, t.caps));
      term.Feed(out);
      std::string why;
      EXPECT_TRUE(term.Shows(after, mode, why)) << t.name << " " << ModeName(mode) << ": " << why;
    }
  }
}

TEST(TerminalOutputTest, TheScreenIsCentredInALargerTerminal) {
  TerminalFrame f = BlankFrame();
  Write(f, 1, 1, 0x07, "A");
  Write(f, 80, 25, 0x07, "Z");
  TerminalEmulator term(100, 30);
  term.Feed(RenderTerminalFrame(nullptr, f, {100, 30}, ColourMode::k16, TerminalCaps::Ansi()));
  EXPECT_EQ(term.At(2, 10).ch, U'A');  // (30 - 25) / 2 rows down, (100 - 80) / 2 across
  EXPECT_EQ(term.At(26, 89).ch, U'Z');
  EXPECT_EQ(term.At(0, 0).ch, U' ');
  std::string why;
  EXPECT_TRUE(term.Shows(f, ColourMode::k16, why)) << why;
}

TEST(TerminalOutputTest, ASmallerTerminalShowsWhatFitsAndSaysSo) {
  TerminalFrame f = BlankFrame();
  for (int r = 1; r <= 25; ++r) Write(f, 1, r, 0x07, "row " + std::to_string(r));
  Write(f, 70, 1, 0x07, "!");
  Write(f, 71, 1, 0x07, "cut off");
  TerminalEmulator term(70, 20);
  term.Feed(RenderTerminalFrame(nullptr, f, {70, 20}, ColourMode::k16, TerminalCaps::Ansi()));
  std::string why;
  EXPECT_TRUE(term.Shows(f, ColourMode::k16, why)) << why;  // nothing garbled, nothing scrolled
  EXPECT_EQ(term.RowText(0).substr(0, 5), "row 1");
  EXPECT_EQ(term.RowText(18).substr(0, 6), "row 19");
  EXPECT_EQ(term.At(0, 69).ch, U'!');
  EXPECT_NE(term.RowText(19).find("Terminal 70x20 is smaller than 80x25"), std::string::npos)
      << term.RowText(19);
  EXPECT_TRUE(term.At(19, 1).reverse);

  // A row the terminal does not show is not sent.
  TerminalFrame later = f;
  Write(later, 1, 22, 0x07, "hidden");
  Write(later, 75, 3, 0x07, "hidden");
  EXPECT_EQ(RenderTerminalFrame(&f, later, {70, 20}, ColourMode::k16, TerminalCaps::Ansi()), "");
}

// 80x24 is the size most terminals open at. The 25th row lies below the
// menu bar and holds nothing but the shaded background, so such a terminal
// shows rows 1 to 24 whole, the menu row included, with no notice over it;
// only when that row holds more than one repeated cell is it cut with the
// notice, and a change between the two repaints the whole terminal.
TEST(TerminalOutputTest, ATerminalOneRowShortShowsTheMenuRow) {
  TerminalFrame plain = BlankFrame(0xB1, 0x01);
  for (int r = 1; r <= 24; ++r) Write(plain, 1, r, 0x1F, "row " + std::to_string(r));
  TerminalEmulator term(80, 24);
  term.Feed(RenderTerminalFrame(nullptr, plain, {80, 24}, ColourMode::k16, TerminalCaps::Ansi()));
  std::string why;
  EXPECT_TRUE(term.Shows(plain, ColourMode::k16, why)) << why;
  EXPECT_EQ(term.RowText(23).substr(0, 6), "row 24");
  EXPECT_EQ(term.RowText(23).find("smaller"), std::string::npos) << term.RowText(23);
  EXPECT_FALSE(term.Scrolled());

  TerminalFrame marked = plain;
  Write(marked, 40, 25, 0x1F, "x");
  term.Feed(RenderTerminalFrame(&plain, marked, {80, 24}, ColourMode::k16, TerminalCaps::Ansi()));
  EXPECT_TRUE(term.Shows(marked, ColourMode::k16, why)) << why;
  EXPECT_NE(term.RowText(23).find("Terminal 80x24 is smaller than 80x25"), std::string::npos)
      << term.RowText(23);

  term.Feed(RenderTerminalFrame(&marked, plain, {80, 24}, ColourMode::k16, TerminalCaps::Ansi()));
  EXPECT_TRUE(term.Shows(plain, ColourMode::k16, why)) << why;
  EXPECT_EQ(term.RowText(23).substr(0, 6), "row 24");
}

TEST(TerminalOutputTest, LayoutOfTerminalSizes) {
  struct LayoutCase {
    Geometry size;
    int left, top, cols, rows, notice;
  };
  const LayoutCase cases[] = {
      {{80, 25}, 0, 0, 80, 25, -1}, {{100, 30}, 10, 2, 80, 25, -1}, {{81, 26}, 0, 0, 80, 25, -1},
      {{70, 20}, 0, 0, 70, 19, 19}, {{120, 24}, 20, 0, 80, 23, 23}, {{79, 40}, 0, 0, 79, 25, 25},
      {{10, 1}, 0, 0, 10, 0, 0},
  };
  for (const auto& c : cases) {
    const Layout l = LayoutFor(c.size);
    EXPECT_EQ(l.left, c.left) << c.size.cols << "x" << c.size.rows;
    EXPECT_EQ(l.top, c.top) << c.size.cols << "x" << c.size.rows;
    EXPECT_EQ(l.cols, c.cols) << c.size.cols << "x" << c.size.rows;
    EXPECT_EQ(l.rows, c.rows) << c.size.cols << "x" << c.size.rows;
    EXPECT_EQ(l.notice_row, c.notice) << c.size.cols << "x" << c.size.rows;
  }
}

TEST(TerminalOutputTest, CursorIsShownHiddenAndShaped) {
  TerminalFrame hidden = BlankFrame();
  TerminalFrame insert = hidden;
  insert.cursor_visible = true;
  insert.cursor_col = 10;
  insert.cursor_row = 5;
  insert.cursor_style = CursorStyle::kUnderline;
  const TerminalCaps caps = TerminalCaps::Ansi();
  EXPECT_EQ(RenderTerminalFrame(&hidden, insert, {80, 25}, ColourMode::k16, caps),
            "\x1b[5;10H\x1b[?25h\x1b[3 q");
  TerminalFrame overwrite = insert;
  overwrite.cursor_style = CursorStyle::kBlock;
  EXPECT_EQ(RenderTerminalFrame(&insert, overwrite, {80, 25}, ColourMode::k16, caps), "\x1b[1 q");
  EXPECT_EQ(RenderTerminalFrame(&overwrite, hidden, {80, 25}, ColourMode::k16, caps), "\x1b[?25l");
  // Without a cursor-style sequence the shape is left to the terminal.
  TerminalCaps plain = caps;
  plain.ss.clear();
  EXPECT_EQ(RenderTerminalFrame(&insert, overwrite, {80, 25}, ColourMode::k16, plain), "");
  // A cursor outside what a small terminal shows stays hidden.
  TerminalFrame low = insert;
  low.cursor_row = 24;
  TerminalEmulator term(80, 20);
  term.Feed(RenderTerminalFrame(nullptr, low, {80, 20}, ColourMode::k16, caps));
  EXPECT_FALSE(term.CursorVisible());
}

TEST(TerminalOutputTest, ScanLinesGiveTheCursorStyle) {
  EXPECT_EQ(StyleOfScanLines(6, 7), CursorStyle::kUnderline);
  EXPECT_EQ(StyleOfScanLines(0, 15), CursorStyle::kBlock);
  EXPECT_EQ(StyleOfScanLines(0, 7), CursorStyle::kBlock);
  EXPECT_EQ(StyleOfScanLines(13, 14), CursorStyle::kUnderline);
}

TEST(TerminalOutputTest, FrameOfADisplay) {
  pc::Display d;
  d.At(3, 2) = pc::Cell{'Q', 0x4E};
  d.SetDac(1, 1, 2, 3);
  d.SetCursorPos(7, 9);
  d.SetCursorShape(0, 15);
  d.SetCursorVisible(true);
  TerminalFrame f = TerminalFrame::Of(d);
  EXPECT_EQ(f.cells[1 * 80 + 2], (pc::Cell{'Q', 0x4E}));
  EXPECT_EQ(f.palette[1], (pc::Rgb6{1, 2, 3}));
  EXPECT_TRUE(f.cursor_visible);
  EXPECT_EQ(f.cursor_col, 7);
  EXPECT_EQ(f.cursor_row, 9);
  EXPECT_EQ(f.cursor_style, CursorStyle::kBlock);
  d.SetMode(pc::VideoMode::kGraphics320x200);  // no text cursor in the graphics mode
  EXPECT_FALSE(TerminalFrame::Of(d).cursor_visible);
}

// Shows, which spares the presenter a copy of the screen, answers exactly
// what a comparison with a frame made from the display answers, over random
// changes to every part of a frame (the colour registers past 15 and the
// mode's cursor rule included).
TEST(TerminalOutputTest, ShowsAgreesWithTheFrameOfTheDisplay) {
  std::mt19937 rng(14);
  pc::Display d;
  TerminalFrame last = TerminalFrame::Of(d);
  int differed = 0;
  for (int step = 0; step < 4000; ++step) {
    switch (rng() % 8) {
      case 0:
      case 1:
        d.Cells()[rng() % pc::Display::kCells].ch = static_cast<std::uint8_t>(rng() % 4);
        break;
      case 2:
        d.Cells()[rng() % pc::Display::kCells].attr = static_cast<std::uint8_t>(rng() % 3);
        break;
      case 3:
        d.SetDac(static_cast<int>(rng() % 20), 0, 0, static_cast<std::uint8_t>(rng() % 2));
        break;
      case 4:
        d.SetCursorPos(1 + static_cast<int>(rng() % 2), 1 + static_cast<int>(rng() % 2));
        break;
      case 5:
        d.SetCursorShape(static_cast<std::uint8_t>(rng() % 8),
                         static_cast<std::uint8_t>(rng() % 8));
        break;
      case 6:
        d.SetCursorVisible(rng() % 2 == 0);
        break;
      default:
        if (rng() % 16 == 0)
          d.SetMode(rng() % 2 ? pc::VideoMode::kText80x25 : pc::VideoMode::kGraphics320x200);
        break;
    }
    const bool same = TerminalFrame::Of(d) == last;
    ASSERT_EQ(last.Shows(d), same) << "step " << step;
    if (!same) ++differed;
    if (rng() % 3 == 0) last = TerminalFrame::Of(d);
  }
  EXPECT_GT(differed, 100);
  EXPECT_LT(differed, 3900);
}

TEST(TerminalOutputTest, APaletteChangeRepaintsOnlyWhereItShows) {
  TerminalFrame before = BlankFrame(' ', 0x07);
  Write(before, 1, 1, 0x1E, "blue");
  Write(before, 1, 2, 0x4E, "red");
  TerminalFrame after = before;
  after.palette[1] = pc::Rgb6{10, 20, 30};
  const std::string out =
      RenderTerminalFrame(&before, after, {80, 25}, ColourMode::kTrueColour, TerminalCaps::Ansi());
  EXPECT_NE(out.find("blue"), std::string::npos);
  EXPECT_EQ(out.find("red"), std::string::npos);
  EXPECT_NE(out.find("48;2;40;81;121"), std::string::npos) << out;
  // The 16 ANSI colours do not follow the palette: nothing to send.
  EXPECT_EQ(RenderTerminalFrame(&before, after, {80, 25}, ColourMode::k16, TerminalCaps::Ansi()),
            "");
}

}  // namespace
}  // namespace grimwell::platform
