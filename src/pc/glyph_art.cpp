/*
 * Turns drawn characters into font bytes, one byte per scan line. Code lines and pixel rows come
 * through the same reader, which eats the art from the front, so blank lines may stand anywhere,
 * even inside a block.
 */
#include "pc/glyph_art.h"

namespace grimwell::pc {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes the next line of the art, without its line end, into line; empty
// lines are skipped. Returns false when the art has no line left.
bool NextLine(std::string_view& art, std::string_view& line) {
  while (!art.empty()) {
    const std::size_t end = art.find('\n');
    line = art.substr(0, end);
    // Without a newline find gives npos, and npos + 1 would wrap to 0 and remove nothing, so the
    // last line takes all that is left.
    art.remove_prefix(end == std::string_view::npos ? art.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) return true;
  }
  return false;
}

}  // namespace

int ParseGlyphArt(std::string_view art, int rows, std::uint8_t* table, std::size_t table_bytes) {
  int blocks = 0;
  std::string_view line;
  while (NextLine(art, line)) {
    if (line.size() != 2 || HexDigit(line[0]) < 0 || HexDigit(line[1]) < 0) return -1;
    const std::size_t code = static_cast<std::size_t>(HexDigit(line[0]) * 16 + HexDigit(line[1]));
    // Checked before any row is stored: with 16 rows, code FF needs 256 * 16 = 4096 bytes.
    if ((code + 1) * static_cast<std::size_t>(rows) > table_bytes) return -1;
    for (int r = 0; r < rows; ++r) {
      if (!NextLine(art, line) || line.size() != 8) return -1;
      std::uint8_t bits = 0;
      for (char c : line) {
        if (c != '#' && c != '.') return -1;
        // The leftmost pixel ends in the top bit: "#......." gives 80h.
        bits = static_cast<std::uint8_t>((bits << 1) | (c == '#' ? 1 : 0));
      }
      table[code * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)] = bits;
    }
    ++blocks;
  }
  return blocks;
}

}  // namespace grimwell::pc
