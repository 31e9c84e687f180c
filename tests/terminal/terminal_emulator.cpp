/*
 * Models a terminal in memory so that tests can send it output bytes and compare the resulting
 * picture with the frame that was meant to appear. Feed splits the bytes into text, control
 * characters and escape sequences; text goes to Put, and sequences go through Csi, which hands
 * colours and attributes to Sgr. They share the cursor, the pen and the grid, so the order of
 * bytes matters. Anything not understood is kept in a list instead of being dropped, and Shows
 * fails if that list has entries, even when the picture is right.
 */
#include "terminal/terminal_emulator.h"

#include <cstdio>

#include "base/cp437.h"
#include "base/utf8.h"

namespace grimwell::testing {

using pc::Display;

TerminalEmulator::TerminalEmulator(int cols, int rows, bool xenl)
    : cols_(cols), rows_(rows), xenl_(xenl), grid_(static_cast<std::size_t>(cols * rows)) {}

std::string TerminalEmulator::RowText(int row) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) AppendUtf8(out, At(row, c).ch);
  return out;
}

// Moves down without touching the column; callers that want the start of a line set it themselves.
// On the last row the top row is dropped and a blank one added, so the grid keeps its size.
void TerminalEmulator::LineFeed() {
  if (row_ == rows_ - 1) {
    scrolled_ = true;  // the presenter must never make the screen scroll
    grid_.erase(grid_.begin(), grid_.begin() + cols_);
    grid_.resize(static_cast<std::size_t>(cols_ * rows_));
  } else {
    ++row_;
  }
}

void TerminalEmulator::Put(char32_t ch) {
  // The wrap owed from the last column happens only now, when another character arrives. On an
  // 80-column row, the 80th character leaves the cursor at column 79, and the 81st lands at column
  // 0 of the next row.
  if (wrap_pending_) {
    wrap_pending_ = false;
    col_ = 0;
    LineFeed();
  }
  Cell& cell = grid_[row_ * cols_ + col_];
  cell = pen_;
  cell.ch = ch;
  if (col_ == cols_ - 1) {
    // With xenl the cursor waits on the last column. Without it the wrap is immediate, so writing
    // the bottom right cell scrolls the screen.
    if (xenl_) {
      wrap_pending_ = true;
    } else {
      col_ = 0;
      LineFeed();
    }
  } else {
    ++col_;
  }
}

// An unfinished sequence or UTF-8 character stays in pending_ between calls, so output may be cut
// at any byte.
void TerminalEmulator::Feed(std::string_view bytes) {
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (!pending_.empty() && pending_[0] == '\x1b') {
      pending_ += byte;
      if (pending_.size() == 2) {
        if (b == '[') continue;
        if (b == '(') continue;  // character set: one more byte
        unknown_.push_back(pending_);
        pending_.clear();
        continue;
      }
      if (pending_[1] == '(') {
        pending_.clear();
        continue;
      }
      // A byte from 0x40 to 0x7E ends the sequence. The opening bracket also lies in that range,
      // but the two-byte case above has already taken it. The text passed on leaves out the two
      // leading bytes and the final one.
      if (b >= 0x40 && b <= 0x7E) {
        const std::string seq = pending_;
        pending_.clear();
        Csi(std::string_view(seq).substr(2, seq.size() - 3), static_cast<char>(b));
      }
      continue;
    }
    if (!pending_.empty()) {  // UTF-8 continuation
      pending_ += byte;
      const auto lead = static_cast<unsigned char>(pending_[0]);
      const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pending_.size() < need) continue;
      // The mask keeps the payload bits of the lead byte, and each later byte adds six. For E2 94
      // 80, need is 3 and the mask 0x0F, giving 2, then 0x94, then 0x2500.
      char32_t cp = lead & (0xFF >> (need + 1));
      for (std::size_t i = 1; i < need; ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(pending_[i]) & 0x3F);
      }
      pending_.clear();
      Put(cp);
      continue;
    }
    if (b == 0x1B) {
      pending_ = "\x1b";
    } else if (b >= 0xC0) {
      pending_ = std::string(1, byte);
    } else if (b == '\r') {
      col_ = 0;
      wrap_pending_ = false;
    } else if (b == '\n') {
      wrap_pending_ = false;
      LineFeed();
    } else if (b == '\b') {
      wrap_pending_ = false;
      if (col_ > 0) --col_;
    } else if (b == '\a') {
      ++bells_;
    } else if (b == 0x0F) {
      // shift in: the normal character set
    } else if (b >= 0x20 && b < 0x7F) {
      Put(b);
    } else {
      unknown_.push_back(std::string(1, byte));
    }
  }
}

// Carries out one control sequence. A leading question mark and a trailing space each select a
// separate set of commands, so both are stripped before the numbers are read; the whole text is
// rebuilt first for reporting.
void TerminalEmulator::Csi(std::string_view params, char final) {
  const std::string whole = "\x1b[" + std::string(params) + final;
  bool priv = !params.empty() && params[0] == '?';
  if (priv) params.remove_prefix(1);
  bool space = !params.empty() && params.back() == ' ';
  if (space) params.remove_suffix(1);
  std::vector<int> p;
  // -1 marks a parameter left out, which differs from a written 0. "5;10" gives 5 and 10, ";10"
  // gives -1 and 10, and an empty string gives a single -1.
  int v = -1;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
    } else if (c == ';') {
      p.push_back(v);
      v = -1;
    } else {
      unknown_.push_back(whole);
      return;
    }
  }
  p.push_back(v);
  // Supplies the default for a parameter that is absent or left empty, so a bare H goes to row 1,
  // column 1.
  const auto arg = [&p](std::size_t i, int fallback) {
    return i < p.size() && p[i] >= 0 ? p[i] : fallback;
  };
  const auto clamp = [this] {
    if (row_ < 0) row_ = 0;
    if (row_ >= rows_) row_ = rows_ - 1;
    if (col_ < 0) col_ = 0;
    if (col_ >= cols_) col_ = cols_ - 1;
  };
  if (priv) {
    if ((final == 'h' || final == 'l') && arg(0, 0) == 25) {
      cursor_visible_ = final == 'h';
    } else if ((final == 'h' || final == 'l') && (arg(0, 0) == 1049 || arg(0, 0) == 12)) {
      // the alternate screen, cursor blink: nothing to draw
    } else {
      unknown_.push_back(whole);
    }
    return;
  }
  if (space) {
    if (final == 'q') {
      cursor_style_ = arg(0, 0);
    } else {
      unknown_.push_back(whole);
    }
    return;
  }
  // Changing the pen or erasing does not move the cursor, so an owed wrap survives those two; the
  // other commands reaching this point cancel it.
  if (final != 'm' && final != 'X') wrap_pending_ = false;
  switch (final) {
    case 'H':
      row_ = arg(0, 1) - 1;
      col_ = arg(1, 1) - 1;
      clamp();
      break;
    case 'A':
      row_ -= arg(0, 1);
      clamp();
      break;
    case 'B':
      row_ += arg(0, 1);
      clamp();
      break;
    case 'C':
      col_ += arg(0, 1);
      clamp();
      break;
    case 'D':
      col_ -= arg(0, 1);
      clamp();
      break;
    case 'G':
      col_ = arg(0, 1) - 1;
      clamp();
      break;
    case 'X':
      // Erasing stops at the end of the row and leaves the cursor where it is.
      for (int i = 0; i < arg(0, 1) && col_ + i < cols_; ++i) {
        Cell& c = grid_[row_ * cols_ + col_ + i];
        c = Cell{};
        c.bg = pen_.bg;  // erasing fills with the background in force
      }
      break;
    case 'J':
      if (arg(0, 0) == 2) {
        for (Cell& c : grid_) {
          c = Cell{};
          c.bg = pen_.bg;
        }
      } else {
        unknown_.push_back(whole);
      }
      break;
    case 'm':
      Sgr(p);
      break;
    default:
      unknown_.push_back(whole);
      break;
  }
}

// Applies the codes from left to right to the pen, which affects later characters and erasures but
// not cells already drawn. An omitted code counts as 0, the full reset.
void TerminalEmulator::Sgr(const std::vector<int>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i] < 0 ? 0 : p[i];
    if (v == 0) {
      pen_ = Cell{};
    } else if (v == 1) {
      pen_.bold = true;
    } else if (v == 7) {
      pen_.reverse = true;
    } else if (v == 22) {
      pen_.bold = false;
    } else if (v == 27) {
      pen_.reverse = false;
    } else if (v >= 30 && v <= 37) {
      pen_.fg = v - 30;
    } else if (v >= 90 && v <= 97) {
      pen_.fg = v - 90 + 8;
    } else if (v >= 40 && v <= 47) {
      pen_.bg = v - 40;
    } else if (v >= 100 && v <= 107) {
      pen_.bg = v - 100 + 8;
    } else if (v == 39) {
      pen_.fg = -1;
    } else if (v == 49) {
      pen_.bg = -1;
    } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      // Extended colours use up several parameters. For 38;5;200 the index moves on by 2 to the
      // 200, and the loop then steps past it, so 200 is not read as a code itself. Direct colours
      // pack into one number: 1, 2, 3 becomes 0x010203.
      int colour = -1;
      if (p[i + 1] == 5 && i + 2 < p.size()) {
        colour = p[i + 2];
        i += 2;
      } else if (p[i + 1] == 2 && i + 4 < p.size()) {
        colour = (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
        i += 4;
      } else {
        unknown_.push_back("SGR " + std::to_string(v));
        return;
      }
      (v == 38 ? pen_.fg : pen_.bg) = colour;
    } else {
      unknown_.push_back("SGR " + std::to_string(v));
    }
  }
}

// Compares the whole terminal with the frame and puts the first difference in why, which is left
// alone on success. Cells come first, then the cursor, then scrolling and unknown sequences.
bool TerminalEmulator::Shows(const platform::TerminalFrame& frame, platform::ColourMode mode,
                             std::string& why) const {
  const platform::Layout layout =
      platform::LayoutFor(platform::Geometry{cols_, rows_}, platform::LastRowPlain(frame));
  const platform::ColourMap map(mode, frame.palette);
  char buf[160];
  for (int r = 0; r < rows_; ++r) {
    if (r == layout.notice_row) continue;
    for (int c = 0; c < cols_; ++c) {
      const Cell& got = At(r, c);
      const int sr = r - layout.top;
      const int sc = c - layout.left;
      if (sr < 0 || sr >= layout.rows || sc < 0 || sc >= layout.cols) {
        // The border must be blank on the default background. Foreground and bold are ignored, as
        // they do not show on a space.
        if (got.ch != U' ' || got.bg != -1 || got.reverse) {
          std::snprintf(buf, sizeof buf,
                        "terminal row %d col %d lies outside the screen but shows U+%04X", r, c,
                        static_cast<unsigned>(got.ch));
          why = buf;
          return false;
        }
        continue;
      }
      // Without xenl this corner cannot be written without scrolling, so its content is not
      // compared.
      if (!xenl_ && r == rows_ - 1 && c == cols_ - 1) continue;
      // The frame keeps its full width of kCols per row even when the layout shows fewer columns,
      // so the stride must not be layout.cols.
      const pc::Cell& want = frame.cells[sr * Display::kCols + sc];
      const platform::Pen& pen = map.ForAttr(want.attr);
      const char32_t glyph = platform::Cp437ToUnicode(want.ch);
      bool ok = got.ch == glyph && got.bg == pen.bg && got.reverse == pen.reverse;
      if (glyph != U' ') ok = ok && got.fg == pen.fg && got.bold == pen.bold;
      if (!ok) {
        std::snprintf(buf, sizeof buf,
                      "screen col %d row %d: want U+%04X fg %d bg %d bold %d rev %d, "
                      "got U+%04X fg %d bg %d bold %d rev %d",
                      sc + 1, sr + 1, static_cast<unsigned>(glyph), pen.fg, pen.bg, pen.bold,
                      pen.reverse, static_cast<unsigned>(got.ch), got.fg, got.bg, got.bold,
                      got.reverse);
        why = buf;
        return false;
      }
    }
  }
  // Frame cursor positions count from 1, and one outside the part of the screen on show must be
  // hidden.
  const bool cursor_shown = frame.cursor_visible && frame.cursor_col >= 1 &&
                            frame.cursor_row >= 1 && frame.cursor_col <= layout.cols &&
                            frame.cursor_row <= layout.rows;
  if (cursor_shown != cursor_visible_) {
    why = cursor_shown ? "the cursor should show" : "the cursor should be hidden";
    return false;
  }
  // An owed wrap counts as a wrong position even if row and column match, because the next
  // character would land on the following row.
  if (cursor_shown && (row_ != layout.top + frame.cursor_row - 1 ||
                       col_ != layout.left + frame.cursor_col - 1 || wrap_pending_)) {
    std::snprintf(buf, sizeof buf, "cursor at row %d col %d, want row %d col %d", row_, col_,
                  layout.top + frame.cursor_row - 1, layout.left + frame.cursor_col - 1);
    why = buf;
    return false;
  }
  if (scrolled_) {
    why = "the terminal scrolled";
    return false;
  }
  if (!unknown_.empty()) {
    why = "unknown sequence sent";
    return false;
  }
  return true;
}

}  // namespace grimwell::testing
