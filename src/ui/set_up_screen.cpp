#include "ui/set_up_screen.h"

#include <array>
#include <cstdint>

#include "pc/display.h"
#include "platform/record_file.h"
#include "ui/screen.h"

namespace grimwell {
namespace {

// 256 patterns of 16 scan lines: the first bytes of gothic.fnt.
constexpr std::size_t kFontBytes = 4096;
constexpr std::uint8_t kBackgroundAttr = 0x01;  // blue on black
constexpr std::uint8_t kMediumShade = 0xB1;

// Loads gothic.fnt when its first 4096 bytes can be read in one request;
// every failure leaves the built-in font, silently.
void LoadGothicFont() {
  platform::RecordFile file(kFontBytes);
  if (!file.OpenRead("gothic.fnt")) return;
  std::array<std::uint8_t, kFontBytes> patterns{};
  if (file.Read(patterns)) LoadFont(patterns.data(), 0, 16, 0, 255);
  file.Close();
}

}  // namespace

void SetUpScreen(bool gothic_font) {
  SetVideoMode(pc::VideoMode::kText80x25);
  if (gothic_font) LoadGothicFont();
  SetTextPalette();
  HideCursor();
  SetTextAttr(kBackgroundAttr);
  ClearScreen(kMediumShade);
}

}  // namespace grimwell
