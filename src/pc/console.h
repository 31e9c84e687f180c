// Console services: the cursor the console writes at, character output in
// the current text attribute, and the hardware cursor's shape. The line
// editor draws its field through these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace grimwell::pc {

// Puts the cursor at a 1-based column and row.
void GotoXY(int col, int row);
int WhereX();
int WhereY();

// Writes ch at the cursor in the current text attribute and moves the cursor
// one cell right. A cell that lies outside the screen (past the last column
// of its row, or off the screen altogether) is not written, but the cursor
// still advances; nothing wraps or scrolls.
void WriteChar(std::uint8_t ch);
// Does the same for every byte of a text.
void WriteChars(const char* text, std::size_t count);

// TextAttr and SetTextAttr get and set the current text attribute.
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// Sets the hardware cursor's start and end scan lines (0..15 on a 16-line
// cell). The cursor's visibility is left as it is.
void SetCursorShape(std::uint8_t start, std::uint8_t end);

}  // namespace grimwell::pc
