// LineEditor: edits one line of text in a fixed field of the text screen.
// It draws the field, proposes an initial text, lets the user move, insert,
// overwrite and delete, refuses characters outside the chosen set with a
// short beep, and returns the text with the key that ended editing (Enter or
// Esc). It draws through the console services and reads whole keys.
#pragma once

#include <cstdint>

#include "base/short_string.h"

namespace grimwell {

// The allowed-character sets, selected by number.
inline constexpr std::uint8_t kPrintableChars = 0;  // 20h..7Eh
inline constexpr std::uint8_t kExtendedChars = 1;   // 20h..FEh
inline constexpr std::uint8_t kFileNameChars = 2;   // letters, digits, ~!@#$%^&()-_{}.
inline constexpr std::uint8_t kWildcardChars = 3;   // file name characters, ? and *
inline constexpr std::uint8_t kPathChars = 4;       // wildcard characters, : and "\"
inline constexpr std::uint8_t kNumberChars = 5;     // digits, . - + and E

// Reports whether c belongs to the set; a set number outside 0..5 has no
// members.
bool CharSetContains(std::uint8_t char_set, std::uint8_t c);

// Shown in place of every character of the text when editing hidden; code 0
// shows as a blank cell.
extern std::uint8_t mask_char;

// Sounds a tone of 300 Hz for 30 ms, then silence.
void ErrorBeep();

// Edits edit_text in the field of max_len cells at (field_col, field_row) until
// Enter or Esc. On Enter edit_text holds the edited text, on Esc initial_text
// again; last_key is 13 or 27. Typing never makes the text longer than max_len;
// a longer initial_text is kept as it is. On return the text attribute is
// field_attr and the cursor has the insert (underline) shape.
void LineEditor(ShortString& edit_text, std::uint8_t& last_key, ShortString initial_text,
                std::uint8_t char_set, std::uint8_t max_len, std::uint8_t field_col,
                std::uint8_t field_row, std::uint8_t field_attr, std::uint8_t initial_attr,
                std::uint8_t fill_char, bool hidden, bool upper_case);

}  // namespace grimwell
