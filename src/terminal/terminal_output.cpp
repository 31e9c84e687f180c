/*
 * Works out the bytes that update a terminal from one captured frame to the next.
 * TerminalFrame::Of captures the display, LayoutFor places it in the terminal, and
 * RenderTerminalFrame compares the two frames cell by cell through a colour map for each. Changed
 * cells go to a Painter, which tracks the cursor and pen it believes the terminal has and picks
 * short sequences from that. The previous frame must therefore be the one the terminal really
 * shows, drawn at the same geometry, mode and caps; otherwise nullptr has to be passed.
 */
#include "terminal/terminal_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/cp437.h"

namespace grimwell::platform {
namespace {

// DECSCUSR: blinking block, blinking underline, as the PC's cursor blinks.
constexpr int kStyleBlock = 1;
constexpr int kStyleUnderline = 3;

bool IsBlank(std::uint8_t ch) {
  // Goes by the glyph and not by code 0x20, so another code that maps to a space is a blank too.
  return Cp437ToUnicode(ch) == U' ';
}

// Reports whether two cells look alike: they show the same character in the
// same colours, where a blank shows only its background.
bool SameLook(const pc::Cell& a, const Pen& pa, const pc::Cell& b, const Pen& pb) {
  if (Cp437ToUnicode(a.ch) != Cp437ToUnicode(b.ch)) return false;
  if (IsBlank(a.ch)) return pa.bg == pb.bg && pa.reverse == pb.reverse;
  return pa == pb;
}

// Reports whether a cell drawn with `pen` looks as the cell should.
bool DrawableWith(const pc::Cell& cell, const Pen& cell_pen, const Pen& pen) {
  // A blank may be drawn with whatever foreground is current, so passing over it or erasing it
  // needs no colour change.
  if (IsBlank(cell.ch)) return cell_pen.bg == pen.bg && cell_pen.reverse == pen.reverse;
  return cell_pen == pen;
}

// Returns the nearest ASCII look of a character, for a terminal that does
// not show UTF-8.
const std::string& AsciiGlyph(std::uint8_t ch) {
  // Built once, at the first call; the references handed out stay valid because the table is
  // static.
  static const std::array<std::string, 256> kTable = [] {
    std::array<std::string, 256> t;
    for (int i = 0; i < 256; ++i) {
      char c = '?';
      if (i == 0 || i == 0xFF) {
        c = ' ';
      } else if (i >= 0x20 && i < 0x7F) {
        c = static_cast<char>(i);
      } else if (i == 0xB3 || i == 0xBA) {
        c = '|';
      } else if (i == 0xC4 || i == 0xCD) {
        c = '-';
      } else if (i >= 0xB4 && i <= 0xDA) {
        c = '+';
      } else if ((i >= 0xB0 && i <= 0xB2) || (i >= 0xDB && i <= 0xDF)) {
        c = '#';
      } else if (i == 0xAE) {
        c = '<';
      } else if (i == 0xAF) {
        c = '>';
      }
      t[i] = std::string(1, c);
    }
    return t;
  }();
  return kTable[ch];
}

// A cursor in a part that the layout cuts off counts as hidden: at row 25 it is not shown when the
// layout has 24 rows.
bool CursorShown(const TerminalFrame& f, const Layout& layout) {
  return f.cursor_visible && f.cursor_col >= 1 && f.cursor_row >= 1 &&
         f.cursor_col <= layout.cols && f.cursor_row <= layout.rows;
}

// Writes the bytes of one frame, keeping track of where the cursor is and
// which colours are set.
class Painter {
 public:
  // Keeps references to caps and out, so both must outlive the painter.
  Painter(const TerminalCaps& caps, ColourMode mode, Geometry geometry, std::string& out)
      : caps_(caps), mode_(mode), geometry_(geometry), out_(out) {}

  // Does not update the tracked position or pen. After bytes that move the cursor or change
  // colours, the caller must say so with Advance, Home or DefaultPen.
  void Raw(const std::string& s) { out_ += s; }
  // -1 stands for an unknown place, from which MoveTo has only the absolute cup to use.
  void Forget() { row_ = col_ = -1; }
  void Home() { row_ = col_ = 0; }
  void At(int row, int col) {
    row_ = row;
    col_ = col;
  }
  // Records that the terminal has its default colours, as it keeps them
  // between frames.
  void DefaultPen() {
    pen_ = Pen{};
    pen_known_ = true;
  }

  // Moves the cursor. `reprint` gives, for the cells between the cursor and
  // the target on the same row, the bytes that draw them again as they are
  // with the current colours, or false where that is not possible.
  template <typename Reprint>
  void MoveTo(int row, int col, Reprint reprint) {
    if (row_ == row && col_ == col) return;
    // The absolute move is the starting candidate, and another replaces it only if it is strictly
    // shorter. From row 5, column 10 to column 11, cup takes 7 bytes ("\x1b[6;12H"), cuf1 takes 3
    // ("\x1b[C") and printing an ASCII cell again takes 1.
    std::string best = Expand(caps_.cup, row, col);
    const auto consider = [&best](const std::string& s) {
      if (s.size() < best.size()) best = s;
    };
    if (row_ >= 0 && col_ >= 0) {
      std::string vertical;
      bool vertical_ok = true;
      if (row > row_) {
        const int n = row - row_;
        vertical = n == 1 && !caps_.cud1.empty() ? caps_.cud1 : Expand(caps_.cud, n);
        // An empty string means the terminal has no such relative move, so the horizontal
        // candidates, which would end on the wrong row, are not tried.
        vertical_ok = !vertical.empty();
      } else if (row < row_) {
        const int n = row_ - row;
        vertical = n == 1 && !caps_.cuu1.empty() ? caps_.cuu1 : Expand(caps_.cuu, n);
        vertical_ok = !vertical.empty();
      }
      if (vertical_ok) {
        // Each candidate is the vertical part followed by one way to reach the column, so the
        // vertical part must leave the column unchanged.
        for (const std::string& h : HorizontalMoves(col_, col)) consider(vertical + h);
        if (row == row_ && col > col_) {
          std::string again;
          if (reprint(col_, col, again)) consider(again);
        }
      }
    }
    out_ += best;
    row_ = row;
    col_ = col;
  }

  void SetPen(const Pen& next) {
    if (pen_known_ && pen_ == next) return;
    // Bold, reverse and a colour are taken back only through sgr0, which drops everything at once.
    // After a reset the comparison starts from a default pen, so what is still wanted is sent
    // again: going from bold 14 on 1 to plain 7 on 1 sends sgr0, foreground 7 and background 1.
    // From 14 to 15 with the rest equal, setaf alone is sent.
    const bool reset = !pen_known_ || (pen_.bold && !next.bold) ||
                       (pen_.reverse && !next.reverse) || (next.fg < 0 && pen_.fg >= 0) ||
                       (next.bg < 0 && pen_.bg >= 0);
    const Pen from = reset ? Pen{} : pen_;
    if (reset) out_ += caps_.sgr0;
    if (next.bold && !from.bold) out_ += caps_.bold;
    if (next.reverse && !from.reverse) out_ += caps_.rev;
    const bool fg = next.fg >= 0 && next.fg != from.fg;
    const bool bg = next.bg >= 0 && next.bg != from.bg;
    // Here a colour is packed as 0xRRGGBB, and both go into one sequence: 0xFFFF55 on 0x0000AA
    // gives "\x1b[38;2;255;255;85;48;2;0;0;170m". In the other modes the number is a colour index
    // for setaf or setab.
    if (mode_ == ColourMode::kTrueColour) {
      if (fg || bg) {
        char buf[64];
        std::string sgr = "\x1b[";
        if (fg) {
          std::snprintf(buf, sizeof buf, "38;2;%d;%d;%d", (next.fg >> 16) & 0xFF,
                        (next.fg >> 8) & 0xFF, next.fg & 0xFF);
          sgr += buf;
        }
        if (bg) {
          std::snprintf(buf, sizeof buf, "%s48;2;%d;%d;%d", fg ? ";" : "", (next.bg >> 16) & 0xFF,
                        (next.bg >> 8) & 0xFF, next.bg & 0xFF);
          sgr += buf;
        }
        out_ += sgr + "m";
      }
    } else {
      if (fg) out_ += Expand(caps_.setaf, next.fg);
      if (bg) out_ += Expand(caps_.setab, next.bg);
    }
    pen_ = next;
    pen_known_ = true;
  }

  // Records that a character has been written at (row, col): the cursor is
  // one column on, or in no known place past the last column.
  void Advance(int col) {
    col_ = col + 1;
    // At the last column the terminal waits to wrap; where the cursor then
    // is differs between terminals, so the next move is absolute.
    if (col_ >= geometry_.cols) Forget();
  }

  bool PenIs(const Pen& p) const { return pen_known_ && pen_ == p; }
  const Pen& CurrentPen() const { return pen_; }
  bool PenKnown() const { return pen_known_; }

 private:
  // Lists each way to reach column `to` that the terminal offers. From 42 to 40 with the ANSI
  // strings these are "\x1b[2D", "\r\x1b[40C" and "\x1b[41G".
  std::vector<std::string> HorizontalMoves(int from, int to) const {
    std::vector<std::string> moves;
    if (from == to) {
      // The one empty entry means that nothing needs sending for the column, so a vertical move
      // can stand alone.
      moves.emplace_back();
      return moves;
    }
    const auto add = [&moves](std::string s) {
      // A string the terminal lacks expands to nothing and has to be dropped here: as the shortest
      // candidate it would win in MoveTo without moving the cursor.
      if (!s.empty()) moves.push_back(std::move(s));
    };
    if (to > from) {
      const int n = to - from;
      if (n == 1) add(caps_.cuf1);
      add(Expand(caps_.cuf, n));
    } else {
      const int n = from - to;
      if (n == 1) add(caps_.cub1);
      add(Expand(caps_.cub, n));
    }
    if (!caps_.cr.empty()) {
      if (to == 0) {
        add(caps_.cr);
      } else if (to == 1 && !caps_.cuf1.empty()) {
        // Without the test for cuf1, a bare carriage return would be listed as a move to column 1.
        // The test for cuf below guards in the same way.
        add(caps_.cr + caps_.cuf1);
      } else if (!caps_.cuf.empty()) {
        add(caps_.cr + Expand(caps_.cuf, to));
      }
    }
    add(Expand(caps_.hpa, to));
    return moves;
  }

  const TerminalCaps& caps_;
  ColourMode mode_;
  Geometry geometry_;
  std::string& out_;
  // The terminal's cursor, counted from 0; both are -1 while its place is unknown.
  int row_ = -1;
  int col_ = -1;
  Pen pen_;
  bool pen_known_ = false;
};

}  // namespace

TerminalFrame TerminalFrame::Of(const pc::Display& display) {
  TerminalFrame f;
  f.cells = display.Cells();
  for (int i = 0; i < 16; ++i) f.palette[i] = display.Dac()[i];
  // In any other video mode the cursor counts as hidden, whatever the display's own flag says.
  f.cursor_visible = display.CursorVisible() && display.Mode() == pc::VideoMode::kText80x25;
  f.cursor_col = display.CursorCol();
  f.cursor_row = display.CursorRow();
  f.cursor_style = StyleOfScanLines(display.CursorStart(), display.CursorEnd());
  return f;
}

// Mirrors Of field by field, so a field added to one must be added to the other. The cells, the
// largest part, are compared last.
bool TerminalFrame::Shows(const pc::Display& display) const {
  if (cursor_visible != (display.CursorVisible() && display.Mode() == pc::VideoMode::kText80x25) ||
      cursor_col != display.CursorCol() || cursor_row != display.CursorRow() ||
      cursor_style != StyleOfScanLines(display.CursorStart(), display.CursorEnd())) {
    return false;
  }
  for (int i = 0; i < 16; ++i) {
    if (!(palette[i] == display.Dac()[i])) return false;
  }
  // At two bytes a cell has no room for padding, whose stray values could make memcmp tell equal
  // cells apart.
  static_assert(sizeof(pc::Cell) == 2);
  return std::memcmp(cells.data(), display.Cells().data(), sizeof cells) == 0;
}

CursorStyle StyleOfScanLines(int start, int end) {
  const int lines = end >= start ? end - start + 1 : 0;
  return lines >= 4 ? CursorStyle::kBlock : CursorStyle::kUnderline;
}

bool LastRowPlain(const TerminalFrame& frame) {
  const pc::Cell* row = &frame.cells[(pc::Display::kRows - 1) * pc::Display::kCols];
  for (int c = 1; c < pc::Display::kCols; ++c) {
    // Compares codes and attributes, not looks, so two different codes that both show as blank
    // make the row not plain.
    if (row[c].ch != row[0].ch || row[c].attr != row[0].attr) return false;
  }
  return true;
}

Layout LayoutFor(Geometry g, bool last_row_plain) {
  const int cols = std::max(g.cols, 1);
  const int rows = std::max(g.rows, 1);
  Layout l;
  // A 100x30 terminal gets left 10 and top 2. At 80x24 a plain last row gives 24 rows from the top
  // and no notice; otherwise there are 23 rows, with the notice in terminal row 23.
  const bool one_row_short = rows == pc::Display::kRows - 1 && last_row_plain;
  if (cols >= pc::Display::kCols && (rows >= pc::Display::kRows || one_row_short)) {
    l.left = (cols - pc::Display::kCols) / 2;
    l.top = one_row_short ? 0 : (rows - pc::Display::kRows) / 2;
    l.cols = pc::Display::kCols;
    l.rows = one_row_short ? rows : pc::Display::kRows;
    return l;
  }
  l.cols = std::min(cols, pc::Display::kCols);
  // Leaves one row for the notice. At 60x40 all 25 rows fit and the notice stands right below
  // them, in terminal row 25; a terminal of one row shows no cells, just the notice.
  l.rows = std::min(rows - 1, pc::Display::kRows);
  l.left = cols >= pc::Display::kCols ? (cols - pc::Display::kCols) / 2 : 0;
  l.top = 0;
  l.notice_row = l.rows;
  return l;
}

std::string SmallTerminalNotice(Geometry g) {
  char buf[96];
  std::snprintf(buf, sizeof buf,
                " Terminal %dx%d is smaller than 80x25: showing the top left part ", g.cols,
                g.rows);
  return buf;
}

// Goes in three steps: take over the state that the previous frame left, or clear the terminal;
// send the changed cells row by row from left to right; then place or hide the cursor and go back
// to the default pen.
std::string RenderTerminalFrame(const TerminalFrame* previous, const TerminalFrame& next,
                                Geometry geometry, ColourMode mode, const TerminalCaps& caps) {
  geometry.cols = std::max(geometry.cols, 1);
  geometry.rows = std::max(geometry.rows, 1);
  const bool plain = LastRowPlain(next);
  // A frame laid out otherwise than the one before it repaints everything.
  if (previous != nullptr && LastRowPlain(*previous) != plain &&
      LayoutFor(geometry, !plain).rows != LayoutFor(geometry, plain).rows) {
    // At 80x24, a last row that stops being plain takes the layout from 24 rows to 23 and calls
    // for the notice, which is drawn only on a full repaint.
    previous = nullptr;
  }
  const Layout layout = LayoutFor(geometry, plain);
  const ColourMap next_map(mode, next.palette);
  // The old cells are judged by the old palette, so a changed palette entry marks the cells that
  // use it even if their bytes are the same.
  const ColourMap prev_map(mode, previous != nullptr ? previous->palette : next.palette);
  // Without bce an erase would not fill with the pen's background, so blanks then have to be
  // printed.
  const bool erase_ok = caps.bce && !caps.ech.empty() && mode != ColourMode::kMonochrome;
  // On a terminal that wraps at once, writing the bottom right cell scrolls.
  const bool skip_corner = caps.am && !caps.xenl;
  const auto glyph = [&caps](std::uint8_t ch) -> const std::string& {
    return caps.utf8 ? Cp437ToUtf8(ch) : AsciiGlyph(ch);
  };

  std::string out;
  Painter p(caps, mode, geometry, out);

  if (previous != nullptr) {
    p.DefaultPen();
    // A frame that shows the cursor leaves it there.
    if (CursorShown(*previous, layout)) {
      // Where the cursor was hidden its place is unknown, and the first move is then absolute.
      p.At(layout.top + previous->cursor_row - 1, layout.left + previous->cursor_col - 1);
    }
  }
  if (previous == nullptr) {
    p.Raw(caps.civis);
    // The colours are reset before the clear, because a bce terminal clears with the current
    // background.
    p.Raw(caps.sgr0);
    p.DefaultPen();
    p.Raw(caps.clear);
    p.Home();
    if (layout.notice_row >= 0) {
      std::string notice = SmallTerminalNotice(geometry);
      // The notice stays one column short where its last character would land in the corner that
      // scrolls the screen.
      int room = geometry.cols - (skip_corner && layout.notice_row == geometry.rows - 1 ? 1 : 0);
      if (static_cast<int>(notice.size()) > room) notice.resize(std::max(room, 0));
      if (!notice.empty()) {
        p.MoveTo(layout.notice_row, 0, [](int, int, std::string&) { return false; });
        Pen rev;
        rev.reverse = true;
        p.SetPen(caps.rev.empty() ? Pen{} : rev);
        p.Raw(notice);
        // Advance takes the column last written, so 60 characters leave the cursor in column 60. A
        // notice as wide as the terminal leaves it unknown.
        p.Advance(static_cast<int>(notice.size()) - 1);
      }
    }
  }

  const auto cell_changed = [&](int idx) {
    if (previous == nullptr) return true;
    const pc::Cell& a = previous->cells[idx];
    const pc::Cell& b = next.cells[idx];
    return !SameLook(a, prev_map.ForAttr(a.attr), b, next_map.ForAttr(b.attr));
  };

  // Redraws the cells of a screen row between two terminal columns, when
  // they are all on the screen and look right in the current colours.
  const auto reprint_on = [&](int screen_row) {
    const pc::Cell* row_cells = &next.cells[screen_row * pc::Display::kCols];
    // Takes its bytes from the new frame. That holds because a row is sent from left to right: the
    // cells between the cursor and the target are either unchanged or already sent. Columns are
    // the terminal's, hence the subtraction of layout.left.
    return [&, row_cells](int from_col, int to_col, std::string& bytes) {
      if (!p.PenKnown()) return false;
      for (int tc = from_col; tc < to_col; ++tc) {
        const int c = tc - layout.left;
        if (c < 0 || c >= layout.cols) return false;
        const pc::Cell& cell = row_cells[c];
        if (!DrawableWith(cell, next_map.ForAttr(cell.attr), p.CurrentPen())) return false;
        bytes += glyph(cell.ch);
      }
      return true;
    };
  };

  for (int r = 0; r < layout.rows; ++r) {
    const int trow = layout.top + r;
    const pc::Cell* row_cells = &next.cells[r * pc::Display::kCols];
    const auto reprint = reprint_on(r);
    int c = 0;
    while (c < layout.cols) {
      const int tcol = layout.left + c;
      const bool corner = skip_corner && trow == geometry.rows - 1 && tcol == geometry.cols - 1;
      if (corner || !cell_changed(r * pc::Display::kCols + c)) {
        ++c;
        continue;
      }
      const pc::Cell& cell = row_cells[c];
      const Pen& pen = next_map.ForAttr(cell.attr);
      if (erase_ok && IsBlank(cell.ch)) {
        // A run of changed blanks in one background: erase them at once.
        int k = 1;
        while (c + k < layout.cols && cell_changed(r * pc::Display::kCols + c + k)) {
          const pc::Cell& other = row_cells[c + k];
          if (!IsBlank(other.ch) || !DrawableWith(other, next_map.ForAttr(other.attr), pen)) break;
          if (skip_corner && trow == geometry.rows - 1 && layout.left + c + k == geometry.cols - 1)
            break;
          ++k;
        }
        const std::string erase = Expand(caps.ech, k);
        constexpr int kMoveAfterErase = 4;  // a short move follows an erase
        // An erase pays only if the run is longer than its bytes plus the likely move after it.
        // With the ANSI ech, 8 blanks are printed (8 is not above 4 + 4) and 9 are erased. A run
        // that is too short falls through to printing one cell, and the next cell is judged
        // afresh.
        if (k > static_cast<int>(erase.size()) + kMoveAfterErase) {
          p.MoveTo(trow, tcol, reprint);
          p.SetPen(pen);
          p.Raw(erase);
          // ech leaves the cursor at the start of the run, so the painter's position is still
          // right and Advance must not be called.
          c += k;
          continue;
        }
      }
      p.MoveTo(trow, tcol, reprint);
      p.SetPen(pen);
      p.Raw(glyph(cell.ch));
      p.Advance(tcol);
      ++c;
    }
  }

  const bool shows_prev = previous != nullptr && CursorShown(*previous, layout);
  if (CursorShown(next, layout)) {
    const int trow = layout.top + next.cursor_row - 1;
    const int tcol = layout.left + next.cursor_col - 1;
    p.MoveTo(trow, tcol, reprint_on(next.cursor_row - 1));
    const bool style_changed = previous == nullptr || previous->cursor_style != next.cursor_style;
    // After a full repaint shows_prev is false, so this also undoes the civis sent at its start.
    if (!shows_prev) p.Raw(caps.cnorm);
    // Follows cnorm, which may itself change the cursor's look, and is sent again each time the
    // cursor reappears.
    if (!caps.ss.empty() && (!shows_prev || style_changed)) {
      p.Raw(Expand(caps.ss,
                   next.cursor_style == CursorStyle::kBlock ? kStyleBlock : kStyleUnderline));
    }
  } else if (shows_prev) {
    p.Raw(caps.civis);
  }
  // The next call assumes default colours at its start through DefaultPen, so each frame has to
  // end with them.
  if (!p.PenIs(Pen{})) p.SetPen(Pen{});
  return out;
}

}  // namespace grimwell::platform
