// The stand-in for the PC's video hardware: the 80x25 cell buffer, the video
// mode, the DAC colour registers, the character generator, the cursor and the
// 320x200 mode 13h framebuffer. The screen layer writes the cells directly;
// a backend presents them whenever the program waits.
#pragma once

#include <array>
#include <cstdint>

namespace grimwell::pc {

// The text attribute of a screen as DOS leaves it: light grey on black.
inline constexpr std::uint8_t kPlainTextAttr = 0x07;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = kPlainTextAttr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Rgb6 {  // one DAC register: 6-bit red, green, blue (0..63)
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

enum class VideoMode : std::uint8_t { kText80x25 = 0x03, kGraphics320x200 = 0x13 };

class Display {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  static constexpr int kCells = kCols * kRows;
  static constexpr int kGfxWidth = 320;
  static constexpr int kGfxHeight = 200;
  static constexpr int kFontBytes = 4096;

  Display();

  // Returns the cell buffer, row after row, each row left to right.
  std::array<Cell, kCells>& Cells() { return cells_; }
  const std::array<Cell, kCells>& Cells() const { return cells_; }
  // Returns the cell at a 1-based column and row, unchecked.
  Cell& At(int col, int row) { return cells_[(row - 1) * kCols + (col - 1)]; }
  const Cell& At(int col, int row) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  int Cols() const { return kCols; }
  int Rows() const { return kRows; }

  // Setting a mode clears the screen and brings back the built-in font and
  // colours, as the BIOS mode set does.
  VideoMode Mode() const { return mode_; }
  void SetMode(VideoMode mode);

  // DAC colour registers. Text colours 0..15 use entries 0..15.
  const std::array<Rgb6, 256>& Dac() const { return dac_; }
  void SetDac(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  static Rgb6 DefaultDac(int index);

  // Character generator: 16 scan lines per character, codes 0..255.
  bool FontLoaded() const { return font_loaded_; }
  const std::array<std::uint8_t, kFontBytes>& Font() const { return font_; }
  void LoadFont(const std::uint8_t* table, int bytes_per_char, int first, int count);

  // Hardware cursor: position (1-based), visibility and scan lines.
  bool CursorVisible() const { return cursor_visible_; }
  void SetCursorVisible(bool v) { cursor_visible_ = v; }
  std::uint8_t CursorStart() const { return cursor_start_; }
  std::uint8_t CursorEnd() const { return cursor_end_; }
  void SetCursorShape(std::uint8_t start, std::uint8_t end) {
    cursor_start_ = start;
    cursor_end_ = end;
  }
  int CursorCol() const { return cursor_col_; }
  int CursorRow() const { return cursor_row_; }
  void SetCursorPos(int col, int row) {
    cursor_col_ = col;
    cursor_row_ = row;
  }

  // TextAttr and SetTextAttr get and set the console runtime's current text
  // attribute.
  std::uint8_t TextAttr() const { return text_attr_; }
  void SetTextAttr(std::uint8_t a) { text_attr_ = a; }

  // Returns the pixels of mode 13h: one byte per pixel, row after row.
  std::array<std::uint8_t, kGfxWidth * kGfxHeight>& Pixels() { return pixels_; }
  const std::array<std::uint8_t, kGfxWidth * kGfxHeight>& Pixels() const { return pixels_; }
  std::uint8_t& Pixel(int x, int y) { return pixels_[y * kGfxWidth + x]; }

 private:
  std::array<Cell, kCells> cells_{};
  VideoMode mode_ = VideoMode::kText80x25;
  std::array<Rgb6, 256> dac_{};
  bool font_loaded_ = false;
  std::array<std::uint8_t, kFontBytes> font_{};
  bool cursor_visible_ = true;
  std::uint8_t cursor_start_ = 6;
  std::uint8_t cursor_end_ = 7;
  int cursor_col_ = 1;
  int cursor_row_ = 1;
  std::uint8_t text_attr_ = kPlainTextAttr;
  std::array<std::uint8_t, kGfxWidth * kGfxHeight> pixels_{};
};

}  // namespace grimwell::pc
