// The built-in character sets: the 8x8 glyphs of the graphics modes and the
// window's 8x16 text font, and the art they are kept in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "base/cp437.h"
#include "pc/bios_font8x8.h"
#include "pc/glyph_art.h"
#include "vga/vga_font.h"

namespace grimwell::platform {
namespace {

// Takes the number of rows because it serves 8-line and 16-line glyphs, and also just the top
// lines of one.
bool Blank(const std::uint8_t* g, int rows) {
  for (int r = 0; r < rows; ++r)
    if (g[r] != 0) return false;
  return true;
}

TEST(GlyphArt, ReadsBlocksIntoTheirCodes) {
  std::array<std::uint8_t, 4 * 2> table{};
  // The filler is neither zero nor a value the art produces, so an entry that was never written
  // can be told from one drawn blank.
  table.fill(0x5A);
  // The blocks come as 03 before 01, so each must be placed by its code and not by its position in
  // the text.
  const int blocks = pc::ParseGlyphArt("\n03\n#......#\n.######.\n\n01\n........\n#.#.#.#.\n", 2,
                                       table.data(), table.size());
  EXPECT_EQ(blocks, 2);
  // A glyph starts at code times rows, so code 3 with two rows fills entries 6 and 7. The leftmost
  // pixel is the highest bit: "#......#" gives 0x80 + 0x01 = 0x81.
  EXPECT_EQ(table[6], 0x81);
  EXPECT_EQ(table[7], 0x7E);
  EXPECT_EQ(table[2], 0x00);
  EXPECT_EQ(table[3], 0xAA);
  EXPECT_EQ(table[0], 0x5A) << "a character without a block keeps what it had";
}

TEST(GlyphArt, RefusesMalformedArt) {
  std::array<std::uint8_t, 4 * 2> table{};
  const char* bad[] = {
      "01\n#......\n........\n",   // row one pixel short
      "01\n#......x\n........\n",  // a stray character
      "01\n########\n",            // block cut short
      "04\n########\n........\n",  // code beyond the table
      "1\n########\n........\n",   // code of one digit
      "G1\n########\n........\n",  // not hex
  };
  for (const char* art : bad) {
    // Any fault in the art gives -1 rather than the number of blocks read before it.
    EXPECT_EQ(pc::ParseGlyphArt(art, 2, table.data(), table.size()), -1) << art;
  }
}

TEST(BiosGlyphs, PrintableCharactersAreDrawnAndAllDiffer) {
  std::set<std::array<std::uint8_t, 8>> seen;
  for (int code = 1; code < 128; ++code) {
    const std::uint8_t* g = pc::BiosGlyph8x8(static_cast<std::uint8_t>(code));
    if (code == 0x20) {
      EXPECT_TRUE(Blank(g, 8));
      continue;
    }
    EXPECT_FALSE(Blank(g, 8)) << "code " << code;
    // The bytes are copied into an array because the set must compare shapes; pointers into the
    // font would differ for every code.
    std::array<std::uint8_t, 8> shape;
    std::copy_n(g, shape.size(), shape.begin());
    // insert reports false in second when an equal shape is already there, which catches
    // duplicates without comparing each pair.
    EXPECT_TRUE(seen.insert(shape).second) << "code " << code << " repeats an earlier glyph";
  }
  EXPECT_TRUE(Blank(pc::BiosGlyph8x8(0), 8));
}

TEST(BiosGlyphs, UpperCodesHaveNoShape) {
  for (int code = 128; code < 256; ++code) {
    EXPECT_TRUE(Blank(pc::BiosGlyph8x8(static_cast<std::uint8_t>(code)), 8)) << code;
  }
}

// Letters stand on one base line: only the descending small letters reach
// below it, in both sets.
TEST(BuiltInFonts, LettersShareTheBaseLine) {
  const std::string descending = "gjpqy";
  const auto& font = DefaultVgaFont();
  for (int c = 'A'; c <= 'z'; ++c) {
    // Six punctuation characters lie between 'Z' and 'a' in ASCII and are left out.
    if (c > 'Z' && c < 'a') continue;
    const bool descends = descending.find(static_cast<char>(c)) != std::string::npos;
    const std::uint8_t* small = pc::BiosGlyph8x8(static_cast<std::uint8_t>(c));
    EXPECT_EQ(small[7] != 0, descends) << "8x8 " << static_cast<char>(c);
    // Each glyph takes 16 bytes, one per line, so 'A', code 65, starts at byte 1040.
    const std::uint8_t* big = font.data() + c * 16;
    EXPECT_NE(big[11], 0) << "8x16 " << static_cast<char>(c) << " reaches the base line";
    const bool below = big[12] != 0 || big[13] != 0 || big[14] != 0;
    EXPECT_EQ(below, descends || c == 'Q') << "8x16 " << static_cast<char>(c);
    EXPECT_EQ(big[15], 0) << "8x16 " << static_cast<char>(c);
  }
}

TEST(VgaFont, EveryVisibleCodeHasADistinctShape) {
  const auto& font = DefaultVgaFont();
  std::set<std::array<std::uint8_t, 16>> seen;
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t* g = font.data() + code * 16;
    // These three codes are blank by design and would collide as equal shapes, so they never enter
    // the set.
    if (code == 0 || code == 0x20 || code == 0xFF) {
      EXPECT_TRUE(Blank(g, 16)) << code;
      continue;
    }
    EXPECT_FALSE(Blank(g, 16)) << "code " << code;
    std::array<std::uint8_t, 16> shape;
    std::copy_n(g, shape.size(), shape.begin());
    EXPECT_TRUE(seen.insert(shape).second) << "code " << code << " repeats an earlier glyph";
  }
}

TEST(VgaFont, AccentedLettersKeepTheirLetter) {
  const auto& font = DefaultVgaFont();
  struct Case {
    char32_t accented;
    char base;
  };
  const Case cases[] = {{U'é', 'e'}, {U'ü', 'u'}, {U'â', 'a'}, {U'ñ', 'n'}, {U'ÿ', 'y'}};
  for (const Case& c : cases) {
    const int code = UnicodeToCp437(c.accented);
    // The accented letters lie in the upper half of the code page. A failed lookup has to end the
    // test here, since code is used as an index next.
    ASSERT_GT(code, 127);
    for (int r = 5; r < 16; ++r) {
      EXPECT_EQ(font[code * 16 + r], font[c.base * 16 + r]) << code << " line " << r;
    }
    EXPECT_FALSE(Blank(font.data() + code * 16, 5)) << code << " has its accent";
  }
}

// Each box-drawing character, read from its edges: which sides a line
// leaves by, single (one line) or double (two). The characters are named by
// their Unicode forms, so the table is independent of the code page order.
struct Edges {
  const char* ch;
  // Each count is 0, 1 or 2 lines. "╡", for example, has 1 up, 1 down, 2 left and 0 right.
  int up, down, left, right;
};

// Walks along one edge of the 8x16 cell and counts runs of lit pixels. A vertical edge is the left
// or right pixel column, read over 16 lines; otherwise it is the top or bottom line, read over 8
// pixels. far_side picks the right or the bottom one.
int LinesAt(const std::uint8_t* g, bool vertical_edge, bool far_side) {
  // Count separate lines crossing one edge of the cell.
  int lines = 0;
  bool in_line = false;
  const int n = vertical_edge ? 16 : 8;
  for (int i = 0; i < n; ++i) {
    bool lit;
    if (vertical_edge) {
      lit = (g[i] & (far_side ? 0x01 : 0x80)) != 0;
    } else {
      lit = (g[far_side ? 15 : 0] & (0x80 >> i)) != 0;
    }
    // Only the step from dark to lit counts, so a stroke several pixels thick is still one line. A
    // top line of 0x18 gives 1 and one of 0x24 gives 2.
    if (lit && !in_line) ++lines;
    in_line = lit;
  }
  return lines;
}

TEST(VgaFont, BoxDrawingLinesLeaveByTheirSides) {
  const Edges table[] = {
      {"│", 1, 1, 0, 0}, {"┤", 1, 1, 1, 0}, {"╡", 1, 1, 2, 0}, {"╢", 2, 2, 1, 0}, {"╖", 0, 2, 1, 0},
      {"╕", 0, 1, 2, 0}, {"╣", 2, 2, 2, 0}, {"║", 2, 2, 0, 0}, {"╗", 0, 2, 2, 0}, {"╝", 2, 0, 2, 0},
      {"╜", 2, 0, 1, 0}, {"╛", 1, 0, 2, 0}, {"┐", 0, 1, 1, 0}, {"└", 1, 0, 0, 1}, {"┴", 1, 0, 1, 1},
      {"┬", 0, 1, 1, 1}, {"├", 1, 1, 0, 1}, {"─", 0, 0, 1, 1}, {"┼", 1, 1, 1, 1}, {"╞", 1, 1, 0, 2},
      {"╟", 2, 2, 0, 1}, {"╚", 2, 0, 0, 2}, {"╔", 0, 2, 0, 2}, {"╩", 2, 0, 2, 2}, {"╦", 0, 2, 2, 2},
      {"╠", 2, 2, 0, 2}, {"═", 0, 0, 2, 2}, {"╬", 2, 2, 2, 2}, {"╧", 1, 0, 2, 2}, {"╨", 2, 0, 1, 1},
      {"╤", 0, 1, 2, 2}, {"╥", 0, 2, 1, 1}, {"╙", 2, 0, 0, 1}, {"╘", 1, 0, 0, 2}, {"╒", 0, 1, 0, 2},
      {"╓", 0, 2, 0, 1}, {"╫", 2, 2, 1, 1}, {"╪", 1, 1, 2, 2}, {"┘", 1, 0, 1, 0}, {"┌", 0, 1, 0, 1},
  };
  const auto& font = DefaultVgaFont();
  for (const Edges& e : table) {
    // Decode the one UTF-8 character.
    const auto* s = reinterpret_cast<const unsigned char*>(e.ch);
    // This handles only three-byte sequences, which all box-drawing characters are. "│" is E2 94
    // 82, giving 0x2000 | 0x500 | 0x02 = 0x2502.
    const char32_t cp = ((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    const int code = UnicodeToCp437(cp);
    // Box-drawing characters begin at 0xB3 in code page 437. A smaller result means the lookup
    // went wrong, and the glyph at that code would not be worth measuring.
    ASSERT_GE(code, 0xB3) << e.ch;
    const std::uint8_t* g = font.data() + code * 16;
    EXPECT_EQ(LinesAt(g, false, false), e.up) << e.ch << " up";
    EXPECT_EQ(LinesAt(g, false, true), e.down) << e.ch << " down";
    EXPECT_EQ(LinesAt(g, true, false), e.left) << e.ch << " left";
    EXPECT_EQ(LinesAt(g, true, true), e.right) << e.ch << " right";
  }
}

}  // namespace
}  // namespace grimwell::platform
