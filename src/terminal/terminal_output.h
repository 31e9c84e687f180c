// The presenter: the bytes that take a terminal from the last frame it was
// sent to the next one. It is a pure function of the previous frame, the new
// frame, the terminal's size, the colour mode and the terminal's strings, so
// it is tested without a terminal.
//
// Only cells that look different are sent, with the shortest cursor move
// and a colour sequence only where the colour changes. Characters are code
// page 437 in the cells and become UTF-8 only here. The 80x25 screen is
// centred in a larger terminal; a smaller one shows the top left part that
// fits and a notice on its last row saying so (a terminal one row short
// needs none while the row it lacks is plain background).
#pragma once

#include <array>
#include <string>

#include "pc/display.h"
#include "terminal/colour_map.h"
#include "terminal/terminal_caps.h"

namespace grimwell::platform {

enum class CursorStyle : std::uint8_t { kUnderline, kBlock };

// What one present shows: the cells, the 16 text colours and the cursor.
struct TerminalFrame {
  std::array<pc::Cell, pc::Display::kCells> cells{};
  std::array<pc::Rgb6, 16> palette{};
  bool cursor_visible = false;
  int cursor_col = 1;  // 1-based, as the display keeps it
  int cursor_row = 1;
  CursorStyle cursor_style = CursorStyle::kUnderline;

  static TerminalFrame Of(const pc::Display& display);
  // Reports whether Of(display) would equal this frame, without making it.
  bool Shows(const pc::Display& display) const;
  friend bool operator==(const TerminalFrame&, const TerminalFrame&) = default;
};

// Returns the shape the cursor's scan lines make: 4 lines or more are a
// block, fewer (or none) an underline.
CursorStyle StyleOfScanLines(int start, int end);

struct Geometry {
  int cols = pc::Display::kCols;
  int rows = pc::Display::kRows;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

// Where the screen goes in a terminal of a given size (0-based terminal
// coordinates).
struct Layout {
  int left = 0;         // terminal column of screen column 1
  int top = 0;          // terminal row of screen row 1
  int cols = 0;         // screen columns shown
  int rows = 0;         // screen rows shown
  int notice_row = -1;  // terminal row of the "too small" notice, -1 if none
};
// Returns where the screen goes in a terminal of the given size: centred
// when it fits, else its top left part above the notice. A terminal of 80
// columns or more that is one row short (24 rows, the size most terminals
// open at) shows rows 1 to 24 with no notice when
// last_row_plain says the 25th row is one cell repeated: the background
// below the menu bar, whose loss hides nothing.
Layout LayoutFor(Geometry geometry, bool last_row_plain = false);

// Reports whether the frame's 25th row is one cell repeated across the
// screen.
bool LastRowPlain(const TerminalFrame& frame);

// Returns the notice a terminal smaller than 80x25 shows on its last row.
std::string SmallTerminalNotice(Geometry geometry);

// Returns the bytes that turn a terminal showing `previous` into one showing
// `next`.
// previous == nullptr (start, resize, resume) repaints the whole terminal.
// Between frames the terminal is left with its default colours, and with the
// cursor where the frame shows it (visible or hidden).
std::string RenderTerminalFrame(const TerminalFrame* previous, const TerminalFrame& next,
                                Geometry geometry, ColourMode mode, const TerminalCaps& caps);

}  // namespace grimwell::platform
