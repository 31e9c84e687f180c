// Character shapes written as text: blocks of a hex code line followed by
// one line per scan line, '#' for a lit pixel and '.' for a dark one, the
// leftmost pixel first. The built-in fonts are kept in this form so that
// their shapes can be read and mended in the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grimwell::pc {

// Fills table (rows bytes per character, in code order) from the art. A
// block sets the character its code names; characters without a block keep
// what the table held. Returns the number of blocks read, or -1 when the art
// is malformed (a row of the wrong width or character, a block cut short, a
// code beyond the table); the table is then left as far as it was filled.
int ParseGlyphArt(std::string_view art, int rows, std::uint8_t* table, std::size_t table_bytes);

}  // namespace grimwell::pc
