// Code page 437: characters stay bytes in memory and files and become Unicode
// only when shown; typed characters map back where the code page has them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grimwell::platform {

// Returns the Unicode character shown for a code (code 0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);
// Returns the UTF-8 form of a code, as shown.
const std::string& Cp437ToUtf8(std::uint8_t code);
// Returns the code for a Unicode character, or -1 when the code page lacks it.
int UnicodeToCp437(char32_t ch);
// Converts text in the code page to UTF-8, for readers of Unicode text (a
// printer spooler): each code from 80h up becomes its character, as shown;
// the ASCII codes, and with them the control codes (line ends, form feeds,
// tabs), stay as they are. Each code is one byte, so text cut anywhere
// converts piece by piece to the same result as whole.
std::string Cp437ToUtf8KeepingControls(std::string_view text);
// Converts text in the code page to UTF-8 as the screen shows it: every code,
// the control codes 1 to 31 among them, becomes the character shown for
// it; code 0 becomes U+0000.
std::string Cp437ToUtf8AsShown(std::string_view text);

}  // namespace grimwell::platform
