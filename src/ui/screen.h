// Screen: the lowest layer of the user interface. It treats the text screen
// as a grid of character cells and writes them straight into the display's
// cell buffer: strings in one attribute, blank rectangles, attribute runs,
// framed boxes with a centred title, and copies of rectangles into memory and
// back. It also answers the screen size, shows and hides the cursor, loads a
// font and the text palette where the adapter honours them, and sounds the
// three-tone signal.
//
// Columns and rows count from 1 at the top left; rectangles are given by their
// inclusive corners. Nothing here clips to the screen: a string runs on into
// the next row. Cells that fall outside the cell buffer itself are not written
// (and read back as blanks in attribute 07h when saved).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/short_string.h"
#include "pc/display.h"

namespace grimwell {

// Frame strings: eight characters, one per role: top-left corner, horizontal
// line, top-right corner, vertical line, bottom-left corner, bottom-right
// corner, mark left of the title, mark right of the title.
inline constexpr std::string_view kSingleFrame = "\xDA\xC4\xBF\xB3\xC0\xD9\xB4\xC3";
inline constexpr std::string_view kDoubleFrame = "\xC9\xCD\xBB\xBA\xC8\xBC\xB5\xC6";

// The snow-avoiding path of WriteAt is for colour graphics adapters, of which
// this machine has none; the flag stays false and WriteAt has one path.
inline constexpr bool kSnowCheck = false;

// One DAC register's red, green and blue, 0..63 each.
struct PaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0;
};

// The softer colours loaded into DAC registers 0..15 on a VGA.
inline constexpr std::array<PaletteEntry, 16> kTextPalette = {{{0, 0, 0},
                                                               {18, 28, 40},
                                                               {22, 39, 22},
                                                               {30, 45, 46},
                                                               {44, 15, 15},
                                                               {34, 18, 34},
                                                               {44, 27, 7},
                                                               {44, 41, 38},
                                                               {34, 34, 34},
                                                               {27, 27, 52},
                                                               {15, 47, 15},
                                                               {30, 47, 58},
                                                               {58, 22, 30},
                                                               {55, 40, 55},
                                                               {58, 48, 0},
                                                               {53, 61, 53}}};

// ScreenRows and ScreenCols return the screen's size: at least 25 rows and
// 80 columns.
int ScreenRows();
int ScreenCols();

// Writes the characters of s (at most 255) with attr from (col, row) on,
// continuing on the next row past the end of one. Only the low bytes of col
// and row count, and rows are always 80 cells long here.
void WriteAt(int col, int row, std::uint8_t attr, std::string_view s);

// Makes every cell of the rectangle a blank in attr, after one wait for the
// vertical retrace. An empty rectangle changes nothing.
void FillRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::uint8_t attr);

// Sets the attributes of cells x_from..x_to of one row to attr; the
// characters stay.
void PaintAttr(std::int16_t row, std::int16_t x_from, std::int16_t x_to, std::uint8_t attr);

// Draws a frame of the eight-character frame string on the rectangle's
// border, with the title centred in the top line when it fits.
void DrawFrame(std::string_view title, std::string_view frame, std::int16_t x1, std::int16_t y1,
               std::int16_t x2, std::int16_t y2, std::uint8_t attr);

// Fills the interior with blanks in attr, then draws the frame as DrawFrame
// does.
void DrawBox(std::string_view title, std::string_view frame, std::int16_t x1, std::int16_t y1,
             std::int16_t x2, std::int16_t y2, std::uint8_t attr);

// Returns the number of bytes a saved screen rectangle takes: w * h * 2 + 2.
// A saved rectangle is byte 0 its width, byte 1 its height, then its rows of
// cells, each cell a character byte and an attribute byte.
std::int32_t SaveSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Fills buffer (SaveSize bytes) with the rectangle's cells. A rectangle whose
// width or height lies outside 1..255 cannot be described by the two size
// bytes, and one that the buffer cannot hold is not kept: either is saved as
// 0 x 0 and restores nothing (a buffer shorter than the two size bytes is
// left alone).
void SaveRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::span<std::uint8_t> buffer);

// Copies the saved cells back with their top-left cell at (x1, y1); nothing
// when the buffer is shorter than the cells its size bytes announce.
void RestoreRect(std::int16_t x1, std::int16_t y1, std::span<const std::uint8_t> buffer);

// Makes every cell of the screen ch in the current text attribute.
void ClearScreen(std::uint8_t ch);

// TextAttr and SetTextAttr get and set the console runtime's current text
// attribute (ClearScreen uses it).
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// ShowCursor and HideCursor show and hide the cursor; its scan lines are
// left as they are.
void ShowCursor();
void HideCursor();

// Reports whether the adapter honours the palette and the character
// generator.
bool IsVga();

// Loads character shapes on a VGA: (last_code - first_code + 1) on 8 bits
// characters from first_code on, bytes_per_char bytes each, in code order (a
// count of 0 on 8 bits is all 256). Block 0 is the one shown; other blocks are
// not kept. Without a VGA, or with no table, nothing happens.
void LoadFont(const std::uint8_t* table, std::uint8_t block, std::uint8_t bytes_per_char,
              std::uint8_t first_code, std::uint8_t last_code);

// Sets one DAC colour register.
void SetDacColour(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Loads kTextPalette into DAC registers 0..15 on a VGA; does nothing
// without one.
void SetTextPalette();

// Returns at the adapter's next vertical retrace.
void WaitRetrace();

// Sounds the three-tone signal: 1000 Hz for 25 ms, 2500 Hz for 15 ms, 1000
// Hz for 25 ms, then silence.
void Beep();

// Sets the video mode as the BIOS does: clears the screen and brings back
// the adapter's own font and colours.
void SetVideoMode(pc::VideoMode mode);

}  // namespace grimwell
