/*
 * Checks the terminal capabilities that Load reads for a named terminal type, and the rule that
 * picks UTF-8 from locale settings. The capability tests load an entry into a TerminalCaps, then
 * compare its flags, its key table and the exact bytes Expand makes from its strings. Loading is
 * asserted rather than expected, because the later checks mean nothing on an unfilled object. The
 * locale test stands apart and passes its three settings as arguments, so the environment of the
 * test run does not matter.
 */
#include "terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace grimwell::platform {
namespace {

// Sequence and key must match as one pair, so a known sequence bound to a different key still
// counts as missing.
bool HasKey(const TerminalCaps& c, const std::string& seq, pc::PcKey key) {
  return std::find(c.keys.begin(), c.keys.end(), std::make_pair(seq, key)) != c.keys.end();
}

TEST(TerminalCapsTest, ReadsTheTerminfoEntry) {
  TerminalCaps c;
  std::string error;
  ASSERT_TRUE(TerminalCaps::Load("xterm-256color", -1, c, error)) << error;
  // Callers count rows and columns from 0 while the terminal counts from 1, so 4 and 9 go out as 5
  // and 10.
  EXPECT_EQ(Expand(c.cup, 4, 9), "\x1b[5;10H");
  EXPECT_EQ(c.colours, 256);
  EXPECT_TRUE(c.am);
  EXPECT_TRUE(c.xenl);
  EXPECT_TRUE(c.bce);
  EXPECT_EQ(Expand(c.ech, 12), "\x1b[12X");
  EXPECT_EQ(Expand(c.setab, 4), "\x1b[44m");
  // The form depends on the colour number: 9 is a bright colour and goes out as 90 + (9 - 8) = 91,
  // while 200 needs the indexed 38;5 form.
  EXPECT_EQ(Expand(c.setaf, 9), "\x1b[91m");
  EXPECT_EQ(Expand(c.setaf, 200), "\x1b[38;5;200m");
  EXPECT_EQ(Expand(c.ss, 3), "\x1b[3 q");
  EXPECT_EQ(c.smcup.substr(0, 8), "\x1b[?1049h");
  EXPECT_TRUE(HasKey(c, "\x1bOA", pc::kUp));
  EXPECT_TRUE(HasKey(c, "\x1b[3~", pc::kDel));
  EXPECT_TRUE(HasKey(c, "\x1b[21~", pc::ExtKey(0x44)));
}

TEST(TerminalCapsTest, EntriesDiffer) {
  TerminalCaps tmux;
  TerminalCaps linux_console;
  std::string error;
  ASSERT_TRUE(TerminalCaps::Load("tmux-256color", -1, tmux, error)) << error;
  EXPECT_FALSE(tmux.bce);
  // An empty string is how a missing capability shows, so code that uses one must test for that
  // first.
  EXPECT_TRUE(tmux.ech.empty());
  EXPECT_TRUE(HasKey(tmux, "\x1b[1~", pc::kHome));
  ASSERT_TRUE(TerminalCaps::Load("linux", -1, linux_console, error)) << error;
  EXPECT_EQ(linux_console.colours, 8);
  EXPECT_TRUE(linux_console.smcup.empty());  // no alternate screen on the console
  EXPECT_TRUE(linux_console.ss.empty());
  EXPECT_TRUE(HasKey(linux_console, "\x1b[[A", pc::ExtKey(0x3B)));
}

TEST(TerminalCapsTest, PaddingIsLeftOut) {
  TerminalCaps vt100;
  std::string error;
  ASSERT_TRUE(TerminalCaps::Load("vt100", -1, vt100, error)) << error;
  EXPECT_EQ(Expand(vt100.cup, 0, 0), "\x1b[1;1H");
  EXPECT_EQ(vt100.sgr0, "\x1b[m\x0f");
  EXPECT_EQ(vt100.clear, "\x1b[H\x1b[J");
  EXPECT_EQ(vt100.colours, 0);
}

TEST(TerminalCapsTest, AnUnknownTerminalTypeIsRefused) {
  TerminalCaps c;
  std::string error;
  EXPECT_FALSE(TerminalCaps::Load("no-such-terminal-anywhere", -1, c, error));
  EXPECT_FALSE(error.empty());
}

TEST(TerminalCapsTest, TheLocaleSaysWhetherTheTerminalShowsUtf8) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, nullptr, nullptr, true},  // nothing said: today's terminals show UTF-8
      {"C", nullptr, nullptr, true},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
      {"", "fr_FR.ISO-8859-15", "en_US.UTF-8", false},  // the first one set counts
      {"en_US.UTF-8", "fr_FR.ISO-8859-15", nullptr, true},
  };
  // The settings are printed on failure, since the loop would otherwise not tell which row went
  // wrong; a null prints as a dash because streaming a null char pointer is undefined.
  for (const auto& c : cases) {
    EXPECT_EQ(LocaleShowsUtf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace grimwell::platform
