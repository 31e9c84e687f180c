/*
 * Turns UTF-8 text into code page 437 bytes and folds names for comparing. A character takes the
 * first step that has a form for it: printable ASCII, the code page's own byte, the replacement
 * table, the base letters, and at last "?". The encoder's counts add up over its calls and nothing
 * here resets them, so one encoder used for a whole document gives one report for it. Folding
 * shares the base letters but stands apart from the encoder: it counts nothing, and its result is
 * not in code page 437.
 */
#include "catalogue_json/cp437_text.h"

#include <cstdio>
#include <string_view>

#include "base/cp437.h"
#include "base/utf8.h"

namespace grimwell::catalogue_json {
namespace {

// Base letters of U+00C0..U+00FF, for those the code page lacks.
constexpr std::string_view kLatin1Base =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
// Base letters of U+0100..U+017F (Latin Extended-A).
constexpr std::string_view kLatinExtendedBase =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSs"
    "SsS"
    "sTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// Both tables are indexed by a character's distance from the start of its block, so one letter too
// few or too many would shift those after it or let an index run past the end.
static_assert(kLatin1Base.size() == 64);
static_assert(kLatinExtendedBase.size() == 128);

struct Replacement {
  char32_t ch;
  const char* text;  // in code page 437 bytes; empty drops the character
};

constexpr Replacement kReplacements[] = {
    {U'\u00A0', "\xFF"},  // no-break space: the code page's own
    {U'\u00AD', ""},      // soft hyphen
    {U'\u00A9', "(c)"},  {U'\u00AE', "(R)"},  {U'\u00B4', "'"},    {U'\u00B9', "1"},
    {U'\u00B3', "3"},    {U'\u00BE', "3/4"},  {U'\u0152', "OE"},   {U'\u0153', "oe"},
    {U'\u02BC', "'"},    {U'\u02C6', "^"},    {U'\u02DC', "\xF7"}, {U'\u2002', " "},
    {U'\u2003', " "},    {U'\u2004', " "},    {U'\u2005', " "},    {U'\u2006', " "},
    {U'\u2007', " "},    {U'\u2008', " "},    {U'\u2009', " "},    {U'\u200A', " "},
    {U'\u200B', ""},     {U'\u200C', ""},     {U'\u200D', ""},     {U'\u2010', "-"},
    {U'\u2011', "-"},    {U'\u2012', "-"},    {U'\u2013', "-"},    {U'\u2014', "-"},
    {U'\u2015', "-"},    {U'\u2018', "'"},    {U'\u2019', "'"},    {U'\u201A', "'"},
    {U'\u201B', "'"},    {U'\u201C', "\""},   {U'\u201D', "\""},   {U'\u201E', "\""},
    {U'\u201F', "\""},   {U'\u2022', "\xF9"},  // bullet: the code page's bullet operator
    {U'\u2026', "..."},  {U'\u202F', " "},    {U'\u2032', "'"},    {U'\u2033', "\""},
    {U'\u2044', "/"},    {U'\u2060', ""},     {U'\u2122', "TM"},   {U'\u2153', "1/3"},
    {U'\u2154', "2/3"},  {U'\u215B', "1/8"},  {U'\u2190', "<-"},   {U'\u2191', "^"},
    {U'\u2192', "->"},   {U'\u2193', "v"},    {U'\u2194', "<->"},  {U'\u2212', "-"},
    {U'\u2217', "*"},    {U'\u3000', " "},    {U'\uFEFF', ""},
};

}  // namespace

std::string FoldedName(std::string_view utf8) {
  std::string folded;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    char32_t ch = NextUtf8(utf8, i);
    // The multiplication and division signs stand among these letters and are left as they are
    // here. "É" (U+00C9) is at index 9 and gives "E".
    if (ch >= 0xC0 && ch <= 0xFF && ch != 0xD7 && ch != 0xF7) {
      ch = static_cast<unsigned char>(kLatin1Base[ch - 0xC0]);
    } else if (ch >= 0x100 && ch <= 0x17F) {
      ch = static_cast<unsigned char>(kLatinExtendedBase[ch - 0x100]);
    }
    if (ch == U'-' || ch == U'_') ch = U' ';
    // Comes after the tables, which hold small letters too: "é" is "e" by now and becomes "E"
    // here.
    if (ch >= U'a' && ch <= U'z') ch = ch - U'a' + U'A';
    if (ch < 0x80) {
      folded += static_cast<char>(ch);
    } else {
      folded.append(utf8.substr(start, i - start));
    }
  }
  // Trimmed after folding, so that marks turned into blanks go as well: "-wild_magic-" gives "WILD
  // MAGIC". A name of nothing but such marks gives an empty text.
  const std::size_t first = folded.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return folded.substr(first, folded.find_last_not_of(' ') - first + 1);
}

void Cp437Encoder::Append(std::string& out, char32_t ch) {
  // Must come before the ASCII range, which would write the tilde as itself.
  if (ch == U'~' && escape_tilde_) {
    ++transliterated_[ch];
    out += '\xF7';
    return;
  }
  if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);
    return;
  }
  if (ch == U'\t') {
    out += ' ';
    return;
  }
  // Line feeds are dropped here too, so a text of several lines has to be split before it is
  // encoded, or its lines run together.
  if (ch < 0x20 || ch == 0x7F) {
    ++transliterated_[ch];
    return;
  }
  // The code page's own characters, but not its pictures of the control
  // codes: those bytes end lines and files, or reach a printer as controls.
  const int code = platform::UnicodeToCp437(ch);
  if (code >= 0x80) {
    out += static_cast<char>(code);
    return;
  }
  // Searched before the base letters, so that U+0152 becomes "OE" and not the "O" of the table. An
  // entry with an empty text writes nothing but still counts.
  for (const Replacement& r : kReplacements) {
    if (r.ch == ch) {
      ++transliterated_[ch];
      out += r.text;
      return;
    }
  }
  if (ch >= 0xC0 && ch <= 0xFF) {
    ++transliterated_[ch];
    out += kLatin1Base[ch - 0xC0];
    return;
  }
  if (ch >= 0x100 && ch <= 0x17F) {
    ++transliterated_[ch];
    out += kLatinExtendedBase[ch - 0x100];
    return;
  }
  ++unknown_;
  out += '?';
}

std::string Cp437Encoder::Encode(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) Append(out, NextUtf8(utf8, i));
  return out;
}

int Cp437Encoder::TransliteratedCount() const {
  int n = 0;
  for (const auto& [ch, count] : transliterated_) n += count;
  return n;
}

std::string Cp437Encoder::Report() const {
  const int total = TransliteratedCount();
  std::string report;
  if (total > 0) {
    report = std::to_string(total) + (total == 1 ? " character" : " characters") +
             " outside code page 437 transliterated (";
    bool first = true;
    // The map is ordered by code point, so "×" (U+00D7) is named ahead of "’" (U+2019).
    for (const auto& [ch, count] : transliterated_) {
      if (!first) report += ", ";
      first = false;
      // Controls, blanks and invisible marks are named by their number.
      if (ch < 0x20 || ch == 0x7F || ch == 0xA0 || ch == 0xAD || (ch >= 0x2000 && ch <= 0x200F) ||
          ch == 0x202F || ch == 0x2060 || ch == 0x3000 || ch == 0xFEFF) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
        report += code;
      } else {
        AppendUtf8(report, ch);
      }
      report += ' ';
      report += std::to_string(count);
    }
    report += ")";
  }
  if (unknown_ > 0) {
    if (!report.empty()) report += "; ";
    report += std::to_string(unknown_) + (unknown_ == 1 ? " character" : " characters") +
              " without a code page 437 form written as \"?\"";
  }
  return report;
}

}  // namespace grimwell::catalogue_json
