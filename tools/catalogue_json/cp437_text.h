// Text from JSON documents (UTF-8) into the code page 437 bytes of the spell
// text files, and back. Characters the code page lacks are transliterated
// (curly quotes to straight ones, dashes to "-", "x" for the multiplication
// sign, "..." for the ellipsis, accented letters to their base letter) and
// counted, so that the tools can say what they changed; a character with no
// transliteration becomes "?" and is counted apart.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace grimwell::catalogue_json {

class Cp437Encoder {
 public:
  // Appends the code page 437 form of one character to out. Characters that
  // would end a line or the file, or that a printer takes as a control code
  // (codes 0 to 31 and 127), never reach the output: tab becomes a blank,
  // the other controls are dropped (and counted).
  void Append(std::string& out, char32_t ch);
  // Returns the code page 437 form of a whole UTF-8 text (bytes that are
  // not UTF-8 count as characters without a form).
  std::string Encode(std::string_view utf8);
  // Sets whether "~", which begins a markup code in the text lines, is
  // written as "≈" (counted like a transliteration) instead of itself.
  void SetEscapeTilde(bool escape) { escape_tilde_ = escape; }

  // Returns the characters written as something else, with how often each
  // was.
  const std::map<char32_t, int>& Transliterated() const { return transliterated_; }
  // Returns the count of characters with no transliteration, written as "?".
  int Unknown() const { return unknown_; }
  int TransliteratedCount() const;
  // Returns what was changed, or empty when nothing was: "12 characters
  // outside code page 437 transliterated (’ 9, × 3)", the characters in
  // UTF-8 (controls, blanks and invisible marks as U+ numbers), then "; " and
  // the count of characters without a form written as "?".
  std::string Report() const;

 private:
  std::map<char32_t, int> transliterated_;
  int unknown_ = 0;
  bool escape_tilde_ = false;
};

// Folds a name as lists of any language may spell it, for comparing: trimmed,
// ASCII letters in upper case, accented Latin letters as their base letters
// in upper case ("Évocation" gives "EVOCATION"), "-" and "_" as blanks
// ("wild-magic" gives "WILD MAGIC"); other characters as they are.
std::string FoldedName(std::string_view utf8);

}  // namespace grimwell::catalogue_json
