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
inline constexpr std::uint8_t PrintableChars = 0;  // 20h..7Eh
inline constexpr std::uint8_t ExtendedChars = 1;   // 20h..FEh
inline constexpr std::uint8_t FileNameChars = 2;   // letters, digits, ~!@#$%^&()-_{}.
inline constexpr std::uint8_t WildcardChars = 3;   // file name characters, ? and *
inline constexpr std::uint8_t PathChars = 4;       // wildcard characters, : and "\"
inline constexpr std::uint8_t NumberChars = 5;     // digits, . - + and E

// Whether c belongs to the set; a set number outside 0..5 has no members.
bool CharSetContains(std::uint8_t char_set, std::uint8_t c);

// Shown in place of every character of the text when editing hidden; code 0
// shows as a blank cell.
extern std::uint8_t MaskChar;

// A tone of 300 Hz for 30 ms, then silence.
void ErrorBeep();

// Edits EditText in the field of MaxLen cells at (FieldCol, FieldRow) until
// Enter or Esc. On Enter EditText holds the edited text, on Esc InitialText
// again; LastKey is 13 or 27. Typing never makes the text longer than MaxLen;
// a longer InitialText is kept as it is. On return the text attribute is
// FieldAttr and the cursor has the insert (underline) shape.
void LineEditor(ShortString& EditText, std::uint8_t& LastKey, ShortString InitialText,
                std::uint8_t CharSet, std::uint8_t MaxLen, std::uint8_t FieldCol,
                std::uint8_t FieldRow, std::uint8_t FieldAttr, std::uint8_t InitialAttr,
                std::uint8_t FillChar, bool Hidden, bool UpperCase);

}  // namespace grimwell
