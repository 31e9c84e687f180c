/*
 * Fills a TerminalCaps from the terminal's terminfo entry and expands its parameterised strings.
 * Load starts from the set that Ansi builds, replaces or clears each string according to the
 * entry, then reads the flags, the colour count, the locale and the key sequences. Both the
 * strings read here and the results of Expand pass through StripPadding, so callers can append
 * them to their output as plain bytes, without tputs.
 */
#include "terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

// ncurses defines these as macros over the current terminal's entry.
#undef lines
#undef columns
#undef bell

namespace grimwell::platform {
namespace {

// Returns a terminfo string without its padding: "$<5>", for terminals that
// needed time, is for tputs to turn into delays, and the terminals of today
// need none.
std::string StripPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    // A "$<" counts as padding only if digits, '.', '*' or '/' lead straight to a '>'.
    // "\x1b[J$<50/>" becomes "\x1b[J", while "$<abc" is copied as it stands.
    if (p[0] == '$' && p[1] == '<') {
      const char* q = p + 2;
      while (*q != '\0' && (std::isdigit(static_cast<unsigned char>(*q)) || *q == '.' ||
                            *q == '*' || *q == '/')) {
        ++q;
      }
      if (*q == '>') {
        // Leaves p on the '>', which the loop's ++p then steps over.
        p = q;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool ReadString(const char* name, std::string& out) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives a null pointer for a string the entry lacks and (char*)-1 for a name that is no
  // string capability. In both cases out keeps its old value.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return false;
  out = StripPadding(s);
  return true;
}

void ReadStringOr(const char* name, std::string& out) {
  std::string value;
  if (ReadString(name, value)) out = value;
}

bool ReadFlag(const char* name) {
  // tigetflag gives -1 for a name that is no boolean capability, so a test for non-zero would take
  // that as set.
  return tigetflag(const_cast<char*>(name)) > 0;
}

void AddKey(TerminalCaps& caps, const char* name, pc::PcKey key) {
  std::string seq;
  if (ReadString(name, seq) && !seq.empty()) caps.keys.emplace_back(seq, key);
}

}  // namespace

TerminalCaps TerminalCaps::Ansi() {
  TerminalCaps c;
  // %i adds one to both parameters, because callers count from 0 and the terminal from 1: row 4,
  // column 9 gives "\x1b[5;10H".
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.cuf = "\x1b[%p1%dC";
  c.cub = "\x1b[%p1%dD";
  c.cud = "\x1b[%p1%dB";
  c.cuu = "\x1b[%p1%dA";
  c.hpa = "\x1b[%i%p1%dG";
  c.ech = "\x1b[%p1%dX";
  // Three ranges: colour 3 gives "\x1b[33m", 12 gives "\x1b[94m" (9, then 12 - 8), and 200 gives
  // "\x1b[38;5;200m". setab does the same with 4, 10 and 48.
  c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.ss = "\x1b[%p1%d q";
  c.cuf1 = "\x1b[C";
  c.cub1 = "\b";
  // A line feed keeps the column only while the tty does not turn it into CR LF, and cursor moves
  // built on cud1 count on the column staying.
  c.cud1 = "\n";
  c.cuu1 = "\x1b[A";
  c.cr = "\r";
  c.clear = "\x1b[H\x1b[2J";
  c.sgr0 = "\x1b[m";
  c.bold = "\x1b[1m";
  c.rev = "\x1b[7m";
  c.civis = "\x1b[?25l";
  c.cnorm = "\x1b[?25h";
  c.se = "\x1b[0 q";
  c.smcup = "\x1b[?1049h";
  c.rmcup = "\x1b[?1049l";
  c.bel = "\a";
  c.am = true;
  c.xenl = true;
  c.bce = true;
  c.colours = 256;
  return c;
}

bool TerminalCaps::Load(const char* term, int fd, TerminalCaps& out, std::string& error) {
  int err = 0;
  // Given &err, setupterm returns on failure; with a null pointer it would print a message and end
  // the process.
  if (setupterm(const_cast<char*>(term), fd, &err) != OK) {
    error = err == 0 ? "terminal type not in the terminfo database" : "no terminfo database";
    return false;
  }
  // Filled apart from out, so a failed Load leaves out as it was.
  TerminalCaps c = Ansi();
  // Where the entry lacks a string the program cannot do without, the ECMA-48
  // form stays; optional ones are taken as the entry has them.
  ReadStringOr("cup", c.cup);
  ReadStringOr("cr", c.cr);
  ReadStringOr("clear", c.clear);
  ReadStringOr("sgr0", c.sgr0);
  ReadStringOr("bel", c.bel);
  const auto optional = [](const char* name, std::string& field) {
    // ReadString leaves the field alone on failure, so the ECMA-48 form from Ansi has to be
    // cleared. An empty field tells the code that draws that the terminal lacks the feature.
    if (!ReadString(name, field)) field.clear();
  };
  optional("cuf", c.cuf);
  optional("cub", c.cub);
  optional("cud", c.cud);
  optional("cuu", c.cuu);
  optional("hpa", c.hpa);
  optional("ech", c.ech);
  optional("setaf", c.setaf);
  optional("setab", c.setab);
  optional("cuf1", c.cuf1);
  optional("cub1", c.cub1);
  optional("cud1", c.cud1);
  optional("cuu1", c.cuu1);
  optional("bold", c.bold);
  optional("rev", c.rev);
  optional("civis", c.civis);
  optional("cnorm", c.cnorm);
  optional("smcup", c.smcup);
  optional("rmcup", c.rmcup);
  optional("Ss", c.ss);
  optional("Se", c.se);
  // A terminal whose style can be set also needs a way back from it.
  if (!c.ss.empty() && c.se.empty()) c.se = "\x1b[0 q";
  c.am = ReadFlag("am");
  c.xenl = ReadFlag("xenl");
  c.bce = ReadFlag("bce");
  c.rgb = ReadFlag("RGB") || ReadFlag("Tc");
  const int colours = tigetnum(const_cast<char*>("colors"));
  // tigetnum reports a missing number as a negative value, which becomes 0 here.
  c.colours = colours > 0 ? colours : 0;
  if (c.setaf.empty() || c.setab.empty()) c.colours = 0;
  std::string mouse_key;
  c.mouse = ReadString("kmous", mouse_key) && !mouse_key.empty();
  c.utf8 = LocaleShowsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));

  AddKey(c, "kcuu1", pc::kUp);
  AddKey(c, "kcud1", pc::kDown);
  AddKey(c, "kcub1", pc::kLeft);
  AddKey(c, "kcuf1", pc::kRight);
  AddKey(c, "khome", pc::kHome);
  AddKey(c, "kend", pc::kEnd);
  AddKey(c, "kpp", pc::kPgUp);
  AddKey(c, "knp", pc::kPgDn);
  AddKey(c, "kich1", pc::kIns);
  AddKey(c, "kdch1", pc::kDel);
  static const char* const kFunctionKeys[] = {"kf1", "kf2", "kf3", "kf4", "kf5",
                                              "kf6", "kf7", "kf8", "kf9", "kf10"};
  for (int i = 0; i < 10; ++i) {
    // Relies on the scan codes of F1 to F10 being consecutive and on the names standing in the
    // same order.
    AddKey(c, kFunctionKeys[i], pc::ExtKey(static_cast<std::uint8_t>(pc::kScanF1 + i)));
  }
  AddKey(c, "kcbt", pc::kBackTab);
  AddKey(c, "kbs", pc::kBackspace);

  // The pointers from tigetstr lead into this entry, so every read must come before it is freed; c
  // holds copies.
  del_curterm(cur_term);
  out = std::move(c);
  return true;
}

// An empty variable counts as unset, so LC_ALL="" with LANG="de_DE.UTF-8" is decided by LANG.
// "C.UTF-8" passes by the search at the end, and a name without UTF-8 in it, such as
// "de_DE.ISO-8859-1", gives false.
bool LocaleShowsUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* name = lc_all;
  if (name == nullptr || *name == '\0') name = lc_ctype;
  if (name == nullptr || *name == '\0') name = lang;
  if (name == nullptr || *name == '\0') return true;
  std::string lower;
  for (const char* p = name; *p != '\0'; ++p) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  if (lower == "c" || lower == "posix") return true;
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

std::string Expand(const std::string& cap, int p1) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), p1);
  // tiparm returns a buffer that its next call reuses; StripPadding makes the copy that is
  // returned.
  return s != nullptr ? StripPadding(s) : std::string();
}

std::string Expand(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), p1, p2);
  return s != nullptr ? StripPadding(s) : std::string();
}

}  // namespace grimwell::platform
