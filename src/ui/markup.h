// Markup lines on the screen: codes between two tildes switch emphasis and
// underline, jump to a tab stop or centre the line; every other code is
// skipped without trace. Each line starts afresh from the caller's attribute
// and column.
#pragma once

#include <cstdint>
#include <string_view>

namespace grimwell {

// The colours that the screen codes set.
inline constexpr std::uint8_t kEmphasisOnColour = 15;   // "E+": foreground white
inline constexpr std::uint8_t kEmphasisOffColour = 7;   // "E-": foreground light grey
inline constexpr std::uint8_t kUnderlineOnColour = 4;   // "U+": background red
inline constexpr std::uint8_t kUnderlineOffColour = 0;  // "U-": background black

// Returns the number of characters that lie outside tilde pairs.
std::uint8_t VisibleLength(std::string_view line);

// Draws the line on screen row `row`, between screen columns left and right
// inclusive, from drawing column col (1 is the left column), starting in attr.
// Text that would run past the right column is dropped.
void DrawMarkupLine(std::uint8_t left, std::uint8_t right, std::uint8_t col, std::uint8_t row,
                    std::uint8_t attr, std::string_view line);

}  // namespace grimwell
