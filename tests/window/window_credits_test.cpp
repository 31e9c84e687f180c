// The credits show in the window backend, on SDL's offscreen video and dummy
// audio: the band pixels, the colour registers and the picture the window
// makes of them at the end of each fade, the pacing by the 70 Hz retrace,
// and the text mode afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/credits.h"
#include "lists/string_list.h"
#include "pc/bios_font8x8.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "support/offscreen_sdl.h"
#include "support/virtual_machine.h"
#include "vga/vga_renderer.h"
#include "window/window_backend.h"

namespace grimwell::testing {
namespace {

using pc::Display;
using pc::Rgb6;
using pc::VideoMode;
using platform::VgaFrame;
using platform::WindowBackend;

constexpr int kBandTop = 100;
constexpr int kBandBottom = 107;
constexpr int kFadeSteps = 64;
// (63, 31, 31) in 8-bit units: 63 * 255 / 63 and 31 * 255 / 63 rounded.
constexpr std::uint32_t kFullRed = 0xFF7D7D;

// Passes every call to the window backend and watches the show: at each
// retrace, whether the window shows what the renderer makes of the display;
// at the end of each fade (the first key test after every 64th retrace, when
// the waiting keys are discarded), a copy of the display.
class FadeWatcher final : public pc::Backend {
 public:
  explicit FadeWatcher(WindowBackend& window) : window_(window) {}

  int retraces = 0;
  int delays = 0;
  int retraces_shown_wrong = 0;
  int retraces_in_text_mode = 0;
  std::vector<Display> fade_ends;

  void Present(const Display& d) override { window_.Present(d); }
  bool KeyWaiting(const Display& d) override {
    if (retraces > 0 && retraces % kFadeSteps == 0 &&
        static_cast<int>(fade_ends.size()) < retraces / kFadeSteps) {
      fade_ends.push_back(d);
    }
    return window_.KeyWaiting(d);
  }
  pc::PcKey ReadKey(const Display& d) override { return window_.ReadKey(d); }
  void Sound(std::span<const pc::Tone> t) override { window_.Sound(t); }
  void Delay(const Display& d, int ms) override {
    ++delays;
    window_.Delay(d, ms);
  }
  void WaitRetrace(const Display& d) override {
    window_.WaitRetrace(d);
    ++retraces;
    if (d.Mode() != VideoMode::kGraphics320x200) ++retraces_in_text_mode;
    VgaFrame expected;
    platform::RenderVgaFrame(d, true, expected);
    if (!(window_.ShownFrame() == expected)) ++retraces_shown_wrong;
  }
  bool IsVga() const override { return window_.IsVga(); }
  bool HasGraphicsMode() const override { return window_.HasGraphicsMode(); }
  void Restore() override { window_.Restore(); }

 private:
  WindowBackend& window_;
};

// Whether the glyph of the centred line lights band pixel (x, y), found from
// the character under it and the 8x8 font's row bits.
bool Lit(const std::string& centred, int x, int y) {
  const int x0 = 160 - 4 * static_cast<int>(centred.size());
  if (x < x0) return false;
  const auto j = static_cast<std::size_t>((x - x0) / 8);
  if (j >= centred.size()) return false;
  const std::uint8_t row = pc::BiosGlyph8x8(static_cast<std::uint8_t>(centred[j]))[y - kBandTop];
  return (row & (0x80 >> ((x - x0) % 8))) != 0;
}

// The window's picture of mode 13h pixel (x, y): its 2x2 block, 40 pixels in
// from the left; the colour when all four agree, else a value no colour has.
std::uint32_t PictureAt(const VgaFrame& frame, int x, int y) {
  const std::uint32_t c = frame.At(40 + 2 * x, 2 * y);
  const bool same = frame.At(41 + 2 * x, 2 * y) == c && frame.At(40 + 2 * x, 2 * y + 1) == c &&
                    frame.At(41 + 2 * x, 2 * y + 1) == c;
  return same ? c : 0xFFFFFFFFu;
}

struct BandPixel {
  int x = -1, y = -1;
  bool Found() const { return x >= 0; }
};

class WindowCreditsTest : public VirtualMachineTest {
 protected:
  static void SetUpTestSuite() { UseOffscreenSdl(); }
  void SetUp() override {
    VirtualMachineTest::SetUp();
    ASSERT_TRUE(window_.Open(WindowBackend::Options{"credits", 1})) << window_.Error();
    pc::InstallBackend(&watcher_);
  }
  void TearDown() override {
    VirtualMachineTest::TearDown();
    window_.Restore();
  }

  static void AddLines(StringList& lines, const std::vector<std::string>& texts) {
    for (const std::string& t : texts) lines.AddString(CentreCredit(ShortString(t)));
  }
  static std::string Centred(const std::string& s) { return CentreCredit(ShortString(s)).str(); }

  // The first band pixel that the two lines light as asked.
  static BandPixel Find(const std::string& a, bool in_a, const std::string& b, bool in_b) {
    for (int y = kBandTop; y <= kBandBottom; ++y) {
      for (int x = 0; x < Display::kGfxWidth; ++x) {
        if (Lit(a, x, y) == in_a && Lit(b, x, y) == in_b) return {x, y};
      }
    }
    return {};
  }

  // Milliseconds FadeCredits took.
  double TimedFade(StringList& lines) {
    const auto start = std::chrono::steady_clock::now();
    FadeCredits(lines);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
  }

  WindowBackend window_;
  FadeWatcher watcher_{window_};
};

TEST_F(WindowCreditsTest, EachFadeEndsWithTheNewLineLitTheOldOneBlackAndSharedPixelsLit) {
  const std::string a = Centred("ABCDEFGHIJ");
  const std::string b = Centred("ABCXYZGHIJ");  // ABC and GHIJ at the same places
  StringList lines;
  AddLines(lines, {"ABCDEFGHIJ", "ABCXYZGHIJ"});
  const double took = TimedFade(lines);

  ASSERT_EQ(watcher_.fade_ends.size(), 2u);
  EXPECT_EQ(watcher_.retraces, 2 * kFadeSteps);
  EXPECT_EQ(watcher_.retraces_in_text_mode, 0);
  EXPECT_EQ(watcher_.retraces_shown_wrong, 0) << "every step of the fade reached the window";

  // The mode 13h framebuffer: only the band holds anything; after the first
  // fade the first line stands in colour 1, after the second the second line
  // in colour 2, the first (now black) in 1 and the pixels of both in 3.
  const Display& end1 = watcher_.fade_ends[0];
  const Display& end2 = watcher_.fade_ends[1];
  int shared = 0;
  for (int y = 0; y < Display::kGfxHeight; ++y) {
    for (int x = 0; x < Display::kGfxWidth; ++x) {
      const std::uint8_t p1 = end1.Pixels()[y * Display::kGfxWidth + x];
      const std::uint8_t p2 = end2.Pixels()[y * Display::kGfxWidth + x];
      if (y < kBandTop || y > kBandBottom) {
        ASSERT_EQ(p1, 0) << x << "," << y;
        ASSERT_EQ(p2, 0) << x << "," << y;
        continue;
      }
      const bool in_a = Lit(a, x, y), in_b = Lit(b, x, y);
      ASSERT_EQ(p1, in_a ? 1 : 0) << x << "," << y;
      ASSERT_EQ(p2, in_a && in_b ? 3 : in_b ? 2 : in_a ? 1 : 0) << x << "," << y;
      shared += in_a && in_b;
    }
  }
  EXPECT_GT(shared, 0);

  // The colour registers: the newest line's entry at full strength, the
  // other black, the shared colour unchanged.
  const Rgb6 full{63, 31, 31}, black{0, 0, 0};
  EXPECT_EQ(end1.Dac()[1], full);
  EXPECT_EQ(end1.Dac()[2], black);
  EXPECT_EQ(end1.Dac()[3], full);
  EXPECT_EQ(end2.Dac()[1], black);
  EXPECT_EQ(end2.Dac()[2], full);
  EXPECT_EQ(end2.Dac()[3], full);

  // The window's picture of the end of the second fade, pixel by pixel.
  VgaFrame picture;
  platform::RenderVgaFrame(end2, true, picture);
  const BandPixel only_new = Find(a, false, b, true);
  const BandPixel only_old = Find(a, true, b, false);
  const BandPixel both = Find(a, true, b, true);
  const BandPixel neither = Find(a, false, b, false);
  ASSERT_TRUE(only_new.Found() && only_old.Found() && both.Found() && neither.Found());
  EXPECT_EQ(PictureAt(picture, only_new.x, only_new.y), kFullRed);
  EXPECT_EQ(PictureAt(picture, only_old.x, only_old.y), 0u);
  EXPECT_EQ(PictureAt(picture, both.x, both.y), kFullRed);
  EXPECT_EQ(PictureAt(picture, neither.x, neither.y), 0u);
  EXPECT_EQ(picture.At(0, 2 * kBandTop), 0u) << "the border beside the band stays black";
  // ... and of the first: the first line lit where it has a pixel.
  platform::RenderVgaFrame(end1, true, picture);
  EXPECT_EQ(PictureAt(picture, only_old.x, only_old.y), kFullRed);
  EXPECT_EQ(PictureAt(picture, both.x, both.y), kFullRed);
  EXPECT_EQ(PictureAt(picture, only_new.x, only_new.y), 0u);

  // Paced: 64 steps a line, each a 15 ms wait and a retrace.
  EXPECT_EQ(watcher_.delays, 2 * kFadeSteps);
  EXPECT_GE(took, 2.0 * kFadeSteps * 15.0);

  // Back in text mode, and the window shows it so (the cursor hidden, so
  // that its blinking plays no part in the picture).
  EXPECT_EQ(GetDisplay().Mode(), VideoMode::kText80x25);
  GetDisplay().SetCursorVisible(false);
  pc::Present();
  VgaFrame text;
  platform::RenderVgaFrame(GetDisplay(), true, text);
  EXPECT_TRUE(window_.ShownFrame() == text);
}

TEST_F(WindowCreditsTest, WithAKeyWaitingTheRetraceAlonePacesTheFadeAndTheKeyIsDropped) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.text[0] = 'x';
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  StringList lines;
  AddLines(lines, {"Only one"});
  const double took = TimedFade(lines);

  EXPECT_EQ(watcher_.delays, 0) << "a waiting key skips the 15 ms waits";
  EXPECT_EQ(watcher_.retraces, kFadeSteps);
  // 64 retraces, each a later one than the last, 70 to the second: at least
  // 63 periods pass between the first and the last.
  EXPECT_GE(took, 63.0 * 1000.0 / 70.0 - 1.0);
  EXPECT_EQ(window_.KeysQueued(), 0u) << "the key is not passed on";
  ASSERT_EQ(watcher_.fade_ends.size(), 1u);
  EXPECT_EQ(watcher_.fade_ends[0].Dac()[1], (Rgb6{63, 31, 31}));
  EXPECT_EQ(GetDisplay().Mode(), VideoMode::kText80x25);
}

}  // namespace
}  // namespace grimwell::testing
