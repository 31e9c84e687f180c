/*
 * Runs tables of cases through the text helpers: number to text, text to number, and the search
 * for a character. Positions count from 1, and the tables dwell on the edges, such as empty text,
 * ranges outside the text and numbers too large for 16 bits.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grimwell {
namespace {

TEST(TextUtilsTest, IntToStr) {
  const std::vector<std::pair<std::int16_t, std::string>> cases = {
      {0, "0"},         {7, "7"},           {-1, "-1"},     {10, "10"},
      {32767, "32767"}, {-32768, "-32768"}, {-305, "-305"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(IntToStr(n).str(), text) << n;
}

// The longest beginning of the range that parses gives the value: "12abc" loses c, b and a before
// 12 is read. When nothing is left, as with "abc" or "$G", the result is 0.
TEST(TextUtilsTest, StrToIntTrimDropsTrailingCharactersUntilTheRestParses) {
  struct Case {
    std::string s;
    std::int16_t first, last;
    std::int16_t value;
  };
  // Two cuts can follow each other: 2147483648 does not fit 32 bits and loses its last digit, and
  // of the remaining 214748364, which is 0CCCCCCCh, the low 16 bits CCCCh give -13108.
  const std::vector<Case> cases = {
      {"12abc", 1, 5, 12},
      {"abc", 1, 3, 0},
      {"  7", 1, 3, 7},
      {"7  ", 1, 3, 7},
      {"-", 1, 1, 0},
      {"+", 1, 1, 0},
      {"$1F", 1, 3, 31},
      {"$1f", 1, 3, 31},
      {"-$10", 1, 4, -16},
      {"$", 1, 1, 0},
      {"$G", 1, 2, 0},
      {"12%", 1, 3, 12},
      {"-42", 1, 3, -42},
      {"+42", 1, 3, 42},
      {"1 2", 1, 3, 1},
      {" -5x", 1, 4, -5},
      {"\t5", 1, 2, 0},  // only code 32 counts as a blank
      {"", 1, 5, 0},
      // Only characters first..last are read, cut at the end of the text.
      {"MAGICRATE=250", 11, 13, 250},
      {"MAGICRATE=250", 11, 100, 250},
      {"ab123cd", 3, 4, 12},
      {"123", 4, 9, 0},
      {"123", 3, 1, 0},
      {"123", 0, 2, 12},
      // The low 16 bits of the 32-bit value.
      {"65536", 1, 5, 0},
      {"40000", 1, 5, static_cast<std::int16_t>(40000 - 65536)},
      {"$FFFF", 1, 5, -1},
      {"$12345", 1, 6, 0x2345},
      {"2147483647", 1, 10, -1},
      {"-2147483648", 1, 11, 0},
      // Outside the 32-bit range: digits are dropped until the value fits.
      {"2147483648", 1, 10, static_cast<std::int16_t>(214748364 & 0xFFFF)},
      {"99999999999", 1, 11, static_cast<std::int16_t>(999999999 & 0xFFFF)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToIntTrim(ShortString(c.s), c.first, c.last), c.value)
        << '"' << c.s << "\" " << c.first << ".." << c.last;
  }
}

// A miss gives the length plus 1, however far out the start lies: 'a' in "abc" from 200 gives 4,
// and in an empty text from 1 it gives 1.
TEST(TextUtilsTest, CharPos) {
  struct Case {
    char ch;
    std::string s;
    std::int16_t start;
    std::int16_t pos;
  };
  const std::vector<Case> cases = {
      {'~', "ab~cd~", 1, 3}, {'~', "ab~cd~", 3, 3}, {'~', "ab~cd~", 4, 6}, {'x', "abc", 1, 4},
      {'a', "abc", 4, 4},    {'a', "abc", 200, 4},  {'a', "", 1, 1},       {'c', "abc", 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharPos(c.ch, ShortString(c.s), c.start), c.pos)
        << c.ch << " in \"" << c.s << "\" from " << c.start;
  }
}

}  // namespace
}  // namespace grimwell
