/*
 * Draws text, rectangles and frames by writing character and attribute cells into the display's
 * buffer, and passes mode, cursor, font, palette and sound requests on to the pc layer. Positions
 * counted from 1 become a linear index, which CellAt checks before a cell is touched. DrawBox
 * builds on FillRect and DrawFrame, and DrawFrame on WriteAt. SaveRect and RestoreRect share one
 * byte layout, whose length SaveSize gives.
 */
#include "ui/screen.h"

#include <algorithm>

#include "pc/backend.h"
#include "pc/machine.h"

namespace grimwell {
namespace {

constexpr int kWriteRowCells = 80;  // WriteAt's fixed row length
constexpr std::uint8_t kBlank = 0x20;

// Returns the cell at a buffer index, or null when the index lies outside
// the buffer.
pc::Cell* CellAt(std::int32_t index) {
  // Guards the buffer as a whole, not the row: a column just past the right edge still yields a
  // valid index, that of the next row's first cell.
  if (index < 0 || index >= pc::Display::kCells) return nullptr;
  return &pc::TheDisplay().Cells()[static_cast<std::size_t>(index)];
}

// Returns the buffer index of (col, row) for the rectangle operations.
std::int32_t RectIndex(std::int32_t col, std::int32_t row) {
  return (row - 1) * ScreenCols() + (col - 1);
}

// Returns one role of a frame string (1..8); a short frame string gives 0
// there.
char Role(std::string_view frame, std::size_t role) {
  return role <= frame.size() ? frame[role - 1] : '\0';
}

// Returns n / 2 rounded to the nearest integer, halves to the even
// neighbour (for n from 0 on).
int HalfToEven(int n) {
  // The remainder 3 marks odd numbers whose lower half is odd: 7 gives 3 + 1 = 4, while 5 stays at
  // 2.
  return n / 2 + (n % 4 == 3 ? 1 : 0);
}

}  // namespace

int ScreenRows() {
  return std::max(25, pc::TheDisplay().Rows());
}

int ScreenCols() {
  return std::max(80, pc::TheDisplay().Cols());
}

void WriteAt(int col, int row, std::uint8_t attr, std::string_view s) {
  // Column 257 becomes 1. Row 0 gives a negative index, so characters are dropped until the index
  // reaches 0: from column 1, the first 80.
  const int c = col & 0xFF;
  const int r = row & 0xFF;
  std::int32_t index = (r - 1) * kWriteRowCells + (c - 1);
  const std::size_t n = std::min<std::size_t>(s.size(), 255);
  for (std::size_t i = 0; i < n; ++i, ++index) {
    if (pc::Cell* cell = CellAt(index)) {
      cell->ch = static_cast<std::uint8_t>(s[i]);
      cell->attr = attr;
    }
  }
}

void FillRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::uint8_t attr) {
  WaitRetrace();
  // The counters are wider than the corners, because a 16-bit counter could not pass a corner of
  // 32767 and the loop would not end.
  for (std::int32_t y = y1; y <= y2; ++y) {
    for (std::int32_t x = x1; x <= x2; ++x) {
      if (pc::Cell* cell = CellAt(RectIndex(x, y))) *cell = pc::Cell{kBlank, attr};
    }
  }
}

void PaintAttr(std::int16_t row, std::int16_t x_from, std::int16_t x_to, std::uint8_t attr) {
  const std::int32_t first = RectIndex(x_from, row);
  const std::int32_t last = RectIndex(x_to, row);
  for (std::int32_t i = first; i <= last; ++i) {
    if (pc::Cell* cell = CellAt(i)) cell->attr = attr;
  }
}

void DrawFrame(std::string_view title, std::string_view frame, std::int16_t x1, std::int16_t y1,
               std::int16_t x2, std::int16_t y2, std::uint8_t attr) {
  const auto put = [&](int col, int row, std::size_t role) {
    const char ch = Role(frame, role);
    // The explicit length of 1 is needed: ch has no terminator, and Role may return a zero
    // character, which is written like any other.
    WriteAt(col, row, attr, std::string_view(&ch, 1));
  };
  put(x1, y1, 1);
  put(x1, y2, 5);
  put(x2, y2, 6);
  put(x2, y1, 3);
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    put(x1, row, 4);
    put(x2, row, 4);
  }
  for (int col = x1 + 1; col <= x2 - 1; ++col) {
    put(col, y1, 2);
    put(col, y2, 2);
  }
  const int len = static_cast<int>(std::min<std::size_t>(title.size(), 255));
  // On columns 1 to 20 a title of 14 characters is drawn, while one of 15 leaves the plain line.
  if (len == 0 || len + 2 >= x2 - x1 - 2) return;
  ShortString text;
  text += Role(frame, 7);
  text += title.substr(0, static_cast<std::size_t>(len));
  text += Role(frame, 8);
  // Columns 1 to 20 with a title of 5 give 1 + 10 - 2 = 9, so the marks stand on columns 9 and 15
  // and the title between them.
  WriteAt(x1 + HalfToEven(x2 - x1) - HalfToEven(len), y1, attr, text);
}

void DrawBox(std::string_view title, std::string_view frame, std::int16_t x1, std::int16_t y1,
             std::int16_t x2, std::int16_t y2, std::uint8_t attr) {
  FillRect(static_cast<std::int16_t>(x1 + 1), static_cast<std::int16_t>(y1 + 1),
           static_cast<std::int16_t>(x2 - 1), static_cast<std::int16_t>(y2 - 1), attr);
  DrawFrame(title, frame, x1, y1, x2, y2, attr);
}

std::int32_t SaveSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  // A full screen of 80 by 25 takes 4002 bytes. Reversed corners can make the result negative, so
  // check it before using it as a length.
  return (std::int32_t{x2} - x1 + 1) * (std::int32_t{y2} - y1 + 1) * 2 + 2;
}

void SaveRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::span<std::uint8_t> buffer) {
  if (buffer.size() < 2) return;
  const std::int32_t w = std::int32_t{x2} - x1 + 1;
  const std::int32_t h = std::int32_t{y2} - y1 + 1;
  // Width and height are tested first, so the SaveSize result is positive by the time it is cast
  // to an unsigned type.
  if (w < 1 || w > 255 || h < 1 || h > 255 ||
      buffer.size() < static_cast<std::size_t>(SaveSize(x1, y1, x2, y2))) {
    buffer[0] = 0;
    buffer[1] = 0;
    return;
  }
  buffer[0] = static_cast<std::uint8_t>(w);
  buffer[1] = static_cast<std::uint8_t>(h);
  std::uint8_t* out = buffer.data() + 2;
  for (std::int32_t i = 0; i < h; ++i) {
    for (std::int32_t j = 0; j < w; ++j) {
      // A cell outside the buffer still takes its two bytes, which keeps the later cells at the
      // places where RestoreRect looks for them.
      const pc::Cell* cell = CellAt(RectIndex(x1 + j, y1 + i));
      const pc::Cell c = cell != nullptr ? *cell : pc::Cell{};
      *out++ = c.ch;
      *out++ = c.attr;
    }
  }
}

void RestoreRect(std::int16_t x1, std::int16_t y1, std::span<const std::uint8_t> buffer) {
  if (buffer.size() < 2) return;
  const int w = buffer[0];
  const int h = buffer[1];
  if (buffer.size() < static_cast<std::size_t>(w * h * 2 + 2)) return;
  const std::uint8_t* in = buffer.data() + 2;
  for (int i = 0; i < h; ++i) {
    // The input advances in the loop header, so a cell that falls outside the buffer is skipped
    // without shifting those after it. A 0 x 0 header runs neither loop.
    for (int j = 0; j < w; ++j, in += 2) {
      if (pc::Cell* cell = CellAt(RectIndex(x1 + j, y1 + i))) {
        *cell = pc::Cell{in[0], in[1]};
      }
    }
  }
}

void ClearScreen(std::uint8_t ch) {
  const std::uint8_t attr = TextAttr();
  const std::int32_t cells = std::int32_t{ScreenRows()} * ScreenCols();
  for (std::int32_t i = 0; i < cells; ++i) {
    if (pc::Cell* cell = CellAt(i)) *cell = pc::Cell{ch, attr};
  }
}

std::uint8_t TextAttr() {
  return pc::TheDisplay().TextAttr();
}

void SetTextAttr(std::uint8_t attr) {
  pc::TheDisplay().SetTextAttr(attr);
}

void ShowCursor() {
  pc::TheDisplay().SetCursorVisible(true);
}

void HideCursor() {
  pc::TheDisplay().SetCursorVisible(false);
}

bool IsVga() {
  return pc::TheBackend().IsVga();
}

void LoadFont(const std::uint8_t* table, std::uint8_t block, std::uint8_t bytes_per_char,
              std::uint8_t first_code, std::uint8_t last_code) {
  if (!IsVga() || table == nullptr || block != 0) return;
  // Codes 65 to 90 give 26. Codes 0 to 255 give 256, whose low byte is 0, so the next line turns
  // it back into 256.
  int count = (last_code - first_code + 1) & 0xFF;
  if (count == 0) count = 256;
  pc::TheDisplay().LoadFont(table, bytes_per_char, first_code, count);
}

void SetDacColour(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::TheDisplay().SetDac(index, red, green, blue);
}

void SetTextPalette() {
  if (!IsVga()) return;
  for (std::size_t i = 0; i < kTextPalette.size(); ++i) {
    SetDacColour(static_cast<std::uint8_t>(i), kTextPalette[i].red, kTextPalette[i].green,
                 kTextPalette[i].blue);
  }
}

void WaitRetrace() {
  pc::WaitRetrace();
}

void Beep() {
  static constexpr pc::Tone kTones[] = {{1000, 25}, {2500, 15}, {1000, 25}};
  pc::Sound(kTones);
}

void SetVideoMode(pc::VideoMode mode) {
  pc::TheDisplay().SetMode(mode);
}

}  // namespace grimwell
