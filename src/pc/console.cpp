/*
 * Passes console calls on to the one display that TheDisplay returns, which holds the cursor and
 * the attribute, so nothing is kept here.
 */
#include "pc/console.h"

#include "pc/machine.h"

namespace grimwell::pc {

void GotoXY(int col, int row) {
  TheDisplay().SetCursorPos(col, row);
}

int WhereX() {
  return TheDisplay().CursorCol();
}

int WhereY() {
  return TheDisplay().CursorRow();
}

void WriteChar(std::uint8_t ch) {
  Display& display = TheDisplay();
  const int col = display.CursorCol();
  const int row = display.CursorRow();
  // Columns and rows count from 1, so on 80 columns a write at column 81 stores nothing, yet the
  // cursor is still set to 82.
  if (col >= 1 && col <= display.Cols() && row >= 1 && row <= display.Rows()) {
    display.At(col, row) = Cell{ch, display.TextAttr()};
  }
  display.SetCursorPos(col + 1, row);
}

void WriteChars(const char* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) WriteChar(static_cast<std::uint8_t>(text[i]));
}

std::uint8_t TextAttr() {
  return TheDisplay().TextAttr();
}

void SetTextAttr(std::uint8_t attr) {
  TheDisplay().SetTextAttr(attr);
}

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  TheDisplay().SetCursorShape(start, end);
}

}  // namespace grimwell::pc
