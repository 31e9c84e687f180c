// What a terminal can do and the strings that make it do it, as its terminfo
// entry gives them. Parameterised strings keep terminfo's notation and are
// expanded with tiparm when used.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pc/keys.h"

namespace grimwell::platform {

struct TerminalCaps {
  // Parameterised (terminfo notation).
  std::string cup;    // cursor to row, column (0-based parameters)
  std::string cuf;    // n columns right
  std::string cub;    // n columns left
  std::string cud;    // n rows down
  std::string cuu;    // n rows up
  std::string hpa;    // to a column of the current row
  std::string ech;    // erase n characters from the cursor on
  std::string setaf;  // foreground colour
  std::string setab;  // background colour
  std::string ss;     // cursor style (DECSCUSR); empty where the terminal has none
  // Plain.
  std::string cuf1, cub1, cud1, cuu1, cr;
  std::string clear;  // clear the screen and home the cursor
  std::string sgr0, bold, rev;
  std::string civis, cnorm;
  std::string se;  // back to the terminal's own cursor style
  std::string smcup, rmcup;
  std::string bel;
  bool am = true;    // writing the last column wraps
  bool xenl = true;  // ... but only at the next character
  bool bce = false;  // erasing fills with the current background
  bool rgb = false;  // takes 24-bit colour (the RGB or Tc flag)
  int colours = 8;
  bool utf8 = true;   // the terminal shows UTF-8
  bool mouse = true;  // the terminal reports the mouse (its entry names kmous)
  // The sequences the terminal sends for the PC's keys.
  std::vector<std::pair<std::string, pc::PcKey>> keys;

  // Returns the capabilities of an xterm-like terminal that speaks ECMA-48,
  // for a terminal without an entry and for tests.
  static TerminalCaps Ansi();

  // Reads the entry of `term` (nullptr: $TERM) through ncurses' terminfo
  // layer. The strings the program cannot do without (cup, cr, clear, sgr0,
  // bel) keep their ECMA-48 forms where the entry lacks them; the others are
  // as the entry has them. Returns false, with the reason in error, when
  // there is no entry or no terminfo database.

  static bool Load(const char* term, int fd, TerminalCaps& out, std::string& error);
};

// Reports whether the terminal shows UTF-8, judged from the locale variables
// (the first set of LC_ALL, LC_CTYPE, LANG) without touching the process's
// locale. No locale, or the plain C one, says nothing of the terminal;
// today's terminals show UTF-8, so that counts as yes. A named other code set
// is no.
bool LocaleShowsUtf8(const char* lc_all, const char* lc_ctype, const char* lang);

// Expands a parameterised string (tiparm). An empty template gives "".
std::string Expand(const std::string& cap, int p1);
std::string Expand(const std::string& cap, int p1, int p2);

}  // namespace grimwell::platform
