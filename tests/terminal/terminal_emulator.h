// A small terminal for tests: it interprets the ECMA-48 subset that
// TerminalCaps::Ansi() speaks and keeps the grid, so a test can check what a
// stream of bytes really draws. Anything it does not know is recorded, so a
// test can insist that nothing else was sent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/colour_map.h"
#include "terminal/terminal_output.h"

namespace grimwell::testing {

class TerminalEmulator {
 public:
  struct Cell {
    char32_t ch = U' ';
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
  };

  TerminalEmulator(int cols, int rows, bool xenl = true);

  void Feed(std::string_view bytes);

  const Cell& At(int row, int col) const { return grid_[row * cols_ + col]; }
  std::string RowText(int row) const;  // UTF-8
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return cursor_visible_; }
  int CursorStyle() const { return cursor_style_; }  // DECSCUSR value, -1 never set
  int Bells() const { return bells_; }
  bool Scrolled() const { return scrolled_; }
  const std::vector<std::string>& Unknown() const { return unknown_; }
  // The colours in force (what the next character is drawn with).
  const Cell& Pen() const { return pen_; }

  // Whether the terminal shows `frame` as the presenter lays it out for
  // this terminal's size; `why` says where it does not. On a terminal that
  // wraps at once the bottom right cell cannot be written without scrolling,
  // so there it may stay as it was.
  bool Shows(const platform::TerminalFrame& frame, platform::ColourMode mode,
             std::string& why) const;

 private:
  void Put(char32_t ch);
  void LineFeed();
  void Csi(std::string_view params, char final);
  void Sgr(const std::vector<int>& p);

  int cols_;
  int rows_;
  bool xenl_;
  std::vector<Cell> grid_;
  int row_ = 0;
  int col_ = 0;
  bool wrap_pending_ = false;
  Cell pen_;
  bool cursor_visible_ = true;
  int cursor_style_ = -1;
  int bells_ = 0;
  bool scrolled_ = false;
  std::vector<std::string> unknown_;
  std::string pending_;  // an escape sequence or UTF-8 character in progress
};

}  // namespace grimwell::testing
