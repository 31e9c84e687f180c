// Small text utilities shared across the system: numbers to and from text,
// finding a character in a ShortString, upper case. Positions count from 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/short_string.h"

namespace grimwell {

// Returns the decimal form of n: a minus sign when negative, no blanks, no leading zeros.
ShortString IntToStr(std::int16_t n);

// Reads the number in characters first..last of s. Leading blanks are skipped, a
// sign and either "$" with hexadecimal digits or decimal digits follow; while
// the text does not parse, its last character is dropped. 0 when nothing
// parses. The value is the low 16 bits of the 32-bit number read.
std::int16_t StrToIntTrim(const ShortString& s, std::int16_t first, std::int16_t last);

// Returns the position of the first ch in s at or after start; the length
// of s plus 1 when there is none.
std::int16_t CharPos(char ch, const ShortString& s, std::int16_t start);

// Returns c upper-cased: the letters a to z become A to Z; every other
// character stays.
constexpr std::uint8_t UpCase(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// Returns the text with UpCase on every character, cut to 255 characters.
ShortString UpperCased(std::string_view s);

}  // namespace grimwell
