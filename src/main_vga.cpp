// grimwell-vga: the spell catalogue in a window that behaves as a VGA.
//
// Until the shell is assembled the program shows its test screen: the 256
// characters of the built-in set, the 16 colours, the cursor; F loads
// gothic.fnt from the current directory, P switches to the soft palette,
// G shows the 320x200 mode with the 8x8 glyphs, Ins switches the cursor
// between underline and block, Esc ends.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bios_font8x8.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/run_time.h"
#include "platform/window/window_backend.h"

namespace {

using namespace grimwell::platform;

constexpr Rgb6 kSoftPalette[16] = {{0, 0, 0},    {18, 28, 40}, {22, 39, 22}, {30, 45, 46},
                                   {44, 15, 15}, {34, 18, 34}, {44, 27, 7},  {44, 41, 38},
                                   {34, 34, 34}, {27, 27, 52}, {15, 47, 15}, {30, 47, 58},
                                   {58, 22, 30}, {55, 40, 55}, {58, 48, 0},  {53, 61, 53}};

void Put(Display& d, int col, int row, std::uint8_t attr, const std::string& s) {
  for (unsigned char c : s) {
    if (col > Display::kCols) break;
    d.At(col++, row) = Cell{c, attr};
  }
}

void DrawTestScreen(Display& d) {
  d.SetMode(VideoMode::kText80x25);
  for (auto& cell : d.Cells()) cell = Cell{0xB1, 0x01};
  Put(d, 3, 2, 0x1E, " grimwell-vga test screen ");
  for (int code = 0; code < 256; ++code) {
    const int col = 5 + (code % 32) * 2;
    const int row = 4 + code / 32;
    d.At(col, row) = Cell{static_cast<std::uint8_t>(code), 0x07};
    d.At(col + 1, row) = Cell{' ', 0x07};
  }
  const std::string box_top =
      "\xC9\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xBB  \xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF";
  const std::string box_mid = "\xBA   \xBA   \xBA  \xB3   \xB3   \xB3";
  const std::string box_bot =
      "\xC8\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xBC  \xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9";
  Put(d, 5, 13, 0x1F, box_top);
  Put(d, 5, 14, 0x1F, box_mid);
  Put(d, 5, 15, 0x1F, box_bot);
  for (int c = 0; c < 16; ++c) {
    Put(d, 5 + c * 4, 17, static_cast<std::uint8_t>(c << 4 | (c == 15 ? 0 : 15)),
        " " + std::to_string(c) + (c < 10 ? "  " : " "));
  }
  Put(d, 5, 19, 0x70, " Type here: ");
  Put(d, 5, 22, 0x1F, " F font   P palette   G graphics   Ins cursor   Esc end ");
  d.SetCursorPos(18, 19);
  d.SetCursorVisible(true);
}

bool LoadGothic(Display& d) {
  std::ifstream in("gothic.fnt", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 4096) return false;
  d.LoadFont(bytes.data(), 16, 0, 256);
  return true;
}

void GraphicsDemo(Display& d) {
  d.SetMode(VideoMode::kGraphics320x200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      d.Pixel(x, y) = static_cast<std::uint8_t>((x / 20) + 16 * (y / 25));
  const std::string text = "The 8x8 glyphs: grimwell credits";
  const int x0 = 160 - 4 * static_cast<int>(text.size());
  for (std::size_t j = 0; j < text.size(); ++j) {
    const std::uint8_t* g = BiosGlyph8x8(static_cast<std::uint8_t>(text[j]));
    for (int r = 0; r < 8; ++r)
      for (int k = 0; k < 8; ++k)
        if (g[r] & (0x80 >> k)) d.Pixel(x0 + 8 * static_cast<int>(j) + k, 100 + r) = 15;
  }
  for (int s = 0; s < 64 && !KeyPressed(); ++s) {
    WaitRetrace();
    d.SetDac(15, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s / 2),
             static_cast<std::uint8_t>(s / 2));
    Delay(15);
  }
  ReadKey();
}

}  // namespace

int main() {
  WindowBackend backend;
  if (!backend.Open(WindowBackend::Options{})) {
    std::fprintf(stderr, "grimwell-vga: %s\n", backend.Error().c_str());
    return 1;
  }
  InstallBackend(&backend);
  AddExitAction([&backend] { backend.Restore(); });

  Display& d = TheDisplay();
  DrawTestScreen(d);
  int col = 18;
  for (;;) {
    const PcKey key = ReadKey();
    if (key == CharKey(27)) break;
    if (key == kIns) {
      if (d.CursorStart() == 6) {
        d.SetCursorShape(0, 15);
      } else {
        d.SetCursorShape(6, 7);
      }
    } else if (key.code == 'F' || key.code == 'f') {
      if (!LoadGothic(d)) Put(d, 5, 24, 0x4F, " no gothic.fnt here ");
    } else if (key.code == 'P' || key.code == 'p') {
      for (int i = 0; i < 16; ++i)
        d.SetDac(i, kSoftPalette[i].r, kSoftPalette[i].g, kSoftPalette[i].b);
    } else if (key.code == 'G' || key.code == 'g') {
      GraphicsDemo(d);
      DrawTestScreen(d);
      col = 18;
    } else if (!key.Extended() && key.code >= 32 && col < 75) {
      d.At(col++, 19) = Cell{key.code, 0x7E};
      d.SetCursorPos(col, 19);
    }
  }
  d.SetMode(VideoMode::kText80x25);
  Terminate(0);
}
