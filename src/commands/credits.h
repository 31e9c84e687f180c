// The credits: the lines of CREDITS.TXT. Where the display has the 320x200
// palette mode they run as a show, one line at a time in a band across the
// middle of the screen, each new line fading in where the previous one fades
// out; elsewhere they stand in a scrollable text window. Afterwards the text
// screen is set up again as at start-up.
#pragma once

#include <cstdint>

#include "base/short_string.h"
#include "lists/string_list.h"

namespace grimwell {

// The band of the show: screen rows 100 to 107, all 320 columns.
inline constexpr int kCreditsBandTop = 100;
inline constexpr int kCreditsBandRows = 8;
// Credit lines are centred in this many columns.
inline constexpr int kCreditsWidth = 40;

// Reads CREDITS.TXT, shows it and sets the text screen up again; with too
// little memory for the line list nothing happens at all. Reports nothing.
void ShowCredits(bool gothic_font);

// Appends the lines of CREDITS.TXT to lines, each centred in 40 columns: a
// line of L characters gets (40 - L) div 2 spaces at each end, a line of more
// than 40 none. False when the file could not be opened or read, or the
// list refused a line.
[[nodiscard]] bool ReadCredits(StringList& lines);

// Returns the line centred as ReadCredits centres it.
ShortString CentreCredit(const ShortString& line);

// Reports whether the show can run: a VGA palette and the 320x200 mode.
bool CreditsShowAvailable();

// Plays the show: every line in turn drawn into the band and faded in
// while the previous one fades out; ends by itself after the last line,
// back in the video mode it found. Nothing happens for an empty list or
// where the show cannot run.
void FadeCredits(StringList& lines);

// Prepares the band for a line in colour fresh: pixels of colour fresh (the
// line before the previous one, now black) are cleared, every other lit
// pixel takes colour old.
void RecolourBand(std::uint8_t fresh, std::uint8_t old);

// Draws the line centred in the band with the 8x8 glyphs: a lit glyph pixel
// becomes colour 3 where it falls on colour old (both lines have it), else
// colour fresh. Pixels left or right of the screen are not drawn.
void DrawBandLine(std::uint8_t fresh, std::uint8_t old, const ShortString& line);

// Shows the lines in a text window, "This isn't the shopping list", until
// Enter.
void CreditsWindow(StringList& lines);

}  // namespace grimwell
