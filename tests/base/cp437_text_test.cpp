/*
 * Checks the conversions from code page 437 to UTF-8, with tables of texts and then code by code.
 * One conversion keeps control codes as layout, the other turns them into the characters the code
 * page shows for them. The last test closes the loop by taking each high code to Unicode and back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"

namespace grimwell::platform {
namespace {

TEST(Cp437TextTest, HighCodesBecomeCharactersAndAsciiStays) {
  struct Case {
    std::string text;
    std::string utf8;
  };
  // Some literals are split after a hex escape because an escape takes in every hex digit that
  // follows: \x8A before "che" would swallow the c. The NUL case gives its length, 2, since the
  // string would otherwise end at the NUL.
  const std::vector<Case> cases = {
      {"", ""},
      {"Fireball: 3d6", "Fireball: 3d6"},
      {"\xC9\xCD\xBB\xBA\xC8\xCD\xBC", "╔═╗║╚═╝"},
      {"\xDA\xC4\xBF\xB3\xC0\xC4\xD9", "┌─┐│└─┘"},
      {"R\x88ve, fl\x8A"
       "che, ni\xA4o, Stra\xE1"
       "e, \x80",
       "Rêve, flèche, niño, Straße, Ç"},
      {"\xB0\xB1\xB2\xDB\xFE\xFF", "░▒▓█■\u00A0"},
      // Line ends, form feeds, tabs and every other control code stay: they
      // are the text's layout, not characters to show.
      {"a\x0A\x0D\x0C\tb\x1B\x7F", "a\x0A\x0D\x0C\tb\x1B\x7F"},
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUtf8KeepingControls(c.text), c.utf8) << c.text;
}

TEST(Cp437TextTest, AsShownTheControlCodesBecomeTheirCharactersToo) {
  struct Case {
    std::string text;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"Fireball: 3d6", "Fireball: 3d6"},
      {"\xC9\xCD\xBB", "╔═╗"},
      {"a\x01\x02\x0A\x0D\x1B\x7F", "a☺☻◙♪←⌂"},
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUtf8AsShown(c.text), c.utf8) << c.text;
}

TEST(Cp437TextTest, EveryHighCodeIsOneCharacterOfTwoOrThreeBytes) {
  for (int code = 0x80; code < 0x100; ++code) {
    const std::string utf8 = Cp437ToUtf8KeepingControls(std::string(1, static_cast<char>(code)));
    ASSERT_GE(utf8.size(), 2u) << code;
    ASSERT_LE(utf8.size(), 3u) << code;
    EXPECT_EQ(static_cast<unsigned char>(utf8[0]) & 0xC0, 0xC0) << code;  // a lead byte
    for (std::size_t i = 1; i < utf8.size(); ++i) {
      // Bytes after the lead have the form 10xxxxxx.
      EXPECT_EQ(static_cast<unsigned char>(utf8[i]) & 0xC0, 0x80) << code;
    }
    // The character the code shows, typed back, is the code again.
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
}

}  // namespace
}  // namespace grimwell::platform
