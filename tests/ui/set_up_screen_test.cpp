#include "ui/set_up_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "config/settings.h"
#include "platform/display.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

using grimwell::testing::TempDir;

// A font file of n bytes whose every byte differs from its neighbours.
std::string FontBytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}

class SetUpScreenTest : public grimwell::testing::VirtualMachineTest {
 protected:
  void SetUp() override {
    VirtualMachineTest::SetUp();
    TheSettings() = Settings();
    // Start from a screen that shows none of what the set-up brings.
    display().SetMode(platform::VideoMode::kGraphics320x200);
    display().SetCursorVisible(true);
    display().SetTextAttr(0x4E);
  }
  void TearDown() override {
    TheSettings() = Settings();
    VirtualMachineTest::TearDown();
  }

  bool FontIs(const std::string& bytes) const {
    const auto& font = platform::TheDisplay().Font();
    return bytes.size() >= font.size() &&
           std::equal(font.begin(), font.end(),
                      reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }
  void ExpectShadedScreen() {
    EXPECT_EQ(display().Mode(), platform::VideoMode::kText80x25);
    EXPECT_FALSE(display().CursorVisible());
    EXPECT_EQ(display().TextAttr(), 0x01);
    for (const auto& cell : display().Cells()) {
      ASSERT_EQ(cell.ch, 0xB1);
      ASSERT_EQ(cell.attr, 0x01);
    }
  }

  TempDir dir_{true};
};

TEST_F(SetUpScreenTest, LoadsTheFirst4096BytesOfALongerFont) {
  const std::string bytes = FontBytes(5000);
  dir_.Write("gothic.fnt", bytes);
  SetUpScreen(TheSettings().GothicFont);
  EXPECT_TRUE(display().FontLoaded());
  EXPECT_TRUE(FontIs(bytes));
  for (int i = 0; i < 16; ++i) {
    const auto& e = TextPalette[static_cast<std::size_t>(i)];
    EXPECT_EQ(display().Dac()[static_cast<std::size_t>(i)],
              (platform::Rgb6{e.Red, e.Green, e.Blue}))
        << i;
  }
  ExpectShadedScreen();
}

TEST_F(SetUpScreenTest, FontOfExactly4096BytesLoadsAndItsNameIgnoresCase) {
  const std::string bytes = FontBytes(4096);
  dir_.Write("GOTHIC.FNT", bytes);
  SetUpScreen(TheSettings().GothicFont);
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
    std::filesystem::remove(dir_.File("gothic.fnt"));
    if (c.write_file) dir_.Write("gothic.fnt", FontBytes(c.size));
    TheSettings().GothicFont = c.gothic;
    vm().vga = c.vga;
    display().SetMode(platform::VideoMode::kGraphics320x200);
    SetUpScreen(TheSettings().GothicFont);
    EXPECT_FALSE(display().FontLoaded()) << c.name;
    ExpectShadedScreen();
  }
}

TEST_F(SetUpScreenTest, RunningAgainAfterGraphicsModeRestoresTheTextScreen) {
  const std::string bytes = FontBytes(4096);
  dir_.Write("gothic.fnt", bytes);
  SetUpScreen(TheSettings().GothicFont);
  SetVideoMode(platform::VideoMode::kGraphics320x200);  // as the credits do
  ASSERT_FALSE(display().FontLoaded());
  SetUpScreen(TheSettings().GothicFont);
  EXPECT_TRUE(FontIs(bytes));
  EXPECT_EQ(display().Dac()[1],
            (platform::Rgb6{TextPalette[1].Red, TextPalette[1].Green, TextPalette[1].Blue}));
  ExpectShadedScreen();
}

}  // namespace
}  // namespace grimwell
