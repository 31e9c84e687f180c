/*
 * Checks SetUpScreen by what it leaves in the display: text mode, hidden cursor, shaded cells,
 * palette and font. Each test starts in graphics mode with other cursor and colour settings, puts
 * a font file in dir_ or leaves it out, calls SetUpScreen and compares the display. When the font
 * cannot be loaded only the font result changes; the shaded text screen is expected either way.
 */
#include "ui/set_up_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "pc/display.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

using grimwell::testing::TempDir;

// A font file of n bytes whose every byte differs from its neighbours.
std::string FontBytes(std::size_t n) {
  std::string bytes(n, '\0');
  // Byte 0 is 11, byte 1 is 48, and byte 7 wraps from 270 to 14. As 37 is odd the pattern repeats
  // only after 256 bytes, so a font loaded a few bytes off does not compare equal.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}

class SetUpScreenTest : public grimwell::testing::VirtualMachineTest {
 protected:
  void SetUp() override {
    VirtualMachineTest::SetUp();
    // Start from a screen that shows none of what the set-up brings.
    GetDisplay().SetMode(pc::VideoMode::kGraphics320x200);
    GetDisplay().SetCursorVisible(true);
    GetDisplay().SetTextAttr(0x4E);
  }

  bool FontIs(const std::string& bytes) const {
    const auto& font = pc::TheDisplay().Font();
    // The size test must come first, because std::equal reads as many bytes as the display font
    // holds. A longer string passes on its leading bytes alone.
    return bytes.size() >= font.size() &&
           std::equal(font.begin(), font.end(),
                      reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }
  void ExpectShadedScreen() {
    EXPECT_EQ(GetDisplay().Mode(), pc::VideoMode::kText80x25);
    EXPECT_FALSE(GetDisplay().CursorVisible());
    EXPECT_EQ(GetDisplay().TextAttr(), 0x01);
    for (const auto& cell : GetDisplay().Cells()) {
      ASSERT_EQ(cell.ch, 0xB1);
      ASSERT_EQ(cell.attr, 0x01);
    }
  }

  TempDir dir_{true};
};

TEST_F(SetUpScreenTest, LoadsTheFirst4096BytesOfALongerFont) {
  const std::string bytes = FontBytes(5000);
  dir_.Write("gothic.fnt", bytes);
  SetUpScreen(true);
  EXPECT_TRUE(GetDisplay().FontLoaded());
  EXPECT_TRUE(FontIs(bytes));
  for (int i = 0; i < 16; ++i) {
    const auto& e = kTextPalette[static_cast<std::size_t>(i)];
    EXPECT_EQ(GetDisplay().Dac()[static_cast<std::size_t>(i)], (pc::Rgb6{e.red, e.green, e.blue}))
        << i;
  }
  ExpectShadedScreen();
}

TEST_F(SetUpScreenTest, FontOfExactly4096BytesLoadsAndItsNameIgnoresCase) {
  const std::string bytes = FontBytes(4096);
  dir_.Write("GOTHIC.FNT", bytes);
  SetUpScreen(true);
  EXPECT_TRUE(FontIs(bytes));
}

TEST_F(SetUpScreenTest, BuiltInFontStaysWhenTheFontCannotBeLoaded) {
  struct Case {
    const char* name;
    bool write_file;
    std::size_t size;
    bool gothic;
    bool vga;
  };
  const Case cases[] = {
      {"short file", true, 4095, true, true}, {"empty file", true, 0, true, true},
      {"no file", false, 0, true, true},      {"GOTHIC=NO", true, 4096, false, true},
      {"no VGA", true, 4096, true, false},
  };
  for (const auto& c : cases) {
    // Removing a file that is not there is no error, so this also serves the first pass. Without
    // it "no file" would find the file of the case before.
    std::filesystem::remove(dir_.File("gothic.fnt"));
    if (c.write_file) dir_.Write("gothic.fnt", FontBytes(c.size));
    Vm().vga = c.vga;
    // Each case needs this reset, or the shaded screen left by the case before could satisfy the
    // checks.
    GetDisplay().SetMode(pc::VideoMode::kGraphics320x200);
    SetUpScreen(c.gothic);
    EXPECT_FALSE(GetDisplay().FontLoaded()) << c.name;
    ExpectShadedScreen();
  }
}

TEST_F(SetUpScreenTest, RunningAgainAfterGraphicsModeRestoresTheTextScreen) {
  const std::string bytes = FontBytes(4096);
  dir_.Write("gothic.fnt", bytes);
  SetUpScreen(true);
  SetVideoMode(pc::VideoMode::kGraphics320x200);  // as the credits do
  // The mode change has to drop the font first; otherwise FontIs below would not prove a second
  // load.
  ASSERT_FALSE(GetDisplay().FontLoaded());
  SetUpScreen(true);
  EXPECT_TRUE(FontIs(bytes));
  EXPECT_EQ(GetDisplay().Dac()[1],
            (pc::Rgb6{kTextPalette[1].red, kTextPalette[1].green, kTextPalette[1].blue}));
  ExpectShadedScreen();
}

}  // namespace
}  // namespace grimwell
