/*
 * Reads a text file into a list of centred lines and plays it as a palette fade or in a modal
 * window. During the show two lines share the band, told apart by palette entry: a fade changes
 * only DAC registers, and pixels are redrawn between fades, when the older line is already black.
 * RecolourBand must therefore run before DrawBandLine, with the same pair of colours.
 */
#include "commands/credits.h"

#include "config/settings.h"
#include "pc/bios_font8x8.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "platform/text_reader.h"
#include "ui/event.h"
#include "ui/event_loop.h"
#include "ui/screen.h"
#include "ui/set_up_screen.h"
#include "ui/text_viewer.h"

namespace grimwell {
namespace {

// Room for the text window.
constexpr std::int64_t kWindowMemory = 123;

constexpr const char* kCreditsFile = "CREDITS.TXT";
constexpr const char* kWindowTitle = "This isn't the shopping list";
constexpr std::uint8_t kWindowFrameColour = 0x1E;  // yellow on blue

// Palette entries of the show: the two lines alternate between 1 and 2;
// pixels both have are 3, which keeps its colour all through.
constexpr std::uint8_t kFirstColour = 1;
constexpr std::uint8_t kSharedColour = 3;
constexpr int kFadeSteps = 64;
constexpr int kStepWaitMs = 15;
constexpr std::uint8_t kEnterCode = 13;

// Sets DAC register index to the colour of fade step s: full red, half
// green and blue.
void SetFadeColour(std::uint8_t index, int s) {
  // Steps run from 0 to 63. Step 63 gives 63, 31, 31, the same as the steady shared colour, so a
  // fully faded-in line shows one even colour.
  const auto full = static_cast<std::uint8_t>(s);
  const auto half = static_cast<std::uint8_t>(s / 2);
  SetDacColour(index, full, half, half);
}

}  // namespace

ShortString CentreCredit(const ShortString& line) {
  // A line of 13 characters gets (40 - 13) / 2 = 13 spaces at each end and becomes 39 long; one of
  // 39 gets none, as 1 / 2 is 0.
  const int c = (kCreditsWidth - static_cast<int>(line.size())) / 2;
  if (c <= 0) return line;
  ShortString spaces;
  for (int i = 0; i < c; ++i) spaces += ' ';
  return spaces + line + spaces;
}

bool ReadCredits(StringList& lines) {
  platform::TextReader file;
  if (!file.Open(kCreditsFile)) return false;
  bool read = true;
  while (read && !file.Eof()) {
    ShortString line;
    if (!file.ReadLine(line)) {
      read = false;
      break;
    }
    lines.AddString(CentreCredit(line));
    // A refused line ends the loop but not the function, so the file is still closed; the lines
    // already added stay in the list.
    if (lines.ReadStatus() != ListStatus::kOk) read = false;
  }
  file.Close();
  return read;
}

bool CreditsShowAvailable() {
  return IsVga() && pc::TheBackend().HasGraphicsMode();
}

void RecolourBand(std::uint8_t fresh, std::uint8_t old) {
  pc::Display& d = pc::TheDisplay();
  for (int y = kCreditsBandTop; y < kCreditsBandTop + kCreditsBandRows; ++y) {
    for (int x = 0; x < pc::Display::kGfxWidth; ++x) {
      std::uint8_t& p = d.Pixel(x, y);
      if (p == fresh) {
        p = 0;
      } else if (p != 0) {
        // This takes in the shared colour too: those pixels also belong to the previous line,
        // which must fade out whole.
        p = old;
      }
    }
  }
}

void DrawBandLine(std::uint8_t fresh, std::uint8_t old, const ShortString& line) {
  pc::Display& d = pc::TheDisplay();
  // Each glyph is 8 pixels wide, so half a line is 4 per character. 39 characters start at 160 -
  // 156 = 4; 42 start at -8, and their first and last glyphs fall off the screen.
  const int x0 = pc::Display::kGfxWidth / 2 - 4 * static_cast<int>(line.size());
  for (std::size_t j = 0; j < line.size(); ++j) {
    const std::uint8_t* glyph = pc::BiosGlyph8x8(static_cast<std::uint8_t>(line[j]));
    for (int r = 0; r < kCreditsBandRows; ++r) {
      for (int k = 0; k < 8; ++k) {
        if (((glyph[r] >> (7 - k)) & 1) == 0) continue;
        const int x = x0 + 8 * static_cast<int>(j) + k;
        if (x < 0 || x >= pc::Display::kGfxWidth) continue;
        std::uint8_t& p = d.Pixel(x, kCreditsBandTop + r);
        p = p == old ? kSharedColour : fresh;
      }
    }
  }
}

void FadeCredits(StringList& lines) {
  if (lines.GetCount() == 0 || !CreditsShowAvailable()) return;
  const pc::VideoMode before = pc::TheDisplay().Mode();
  lines.GoFirst();
  SetVideoMode(pc::VideoMode::kGraphics320x200);
  SetDacColour(1, 0, 0, 0);
  SetDacColour(2, 0, 0, 0);
  SetDacColour(kSharedColour, 63, 31, 31);
  std::uint8_t fresh = kFirstColour;
  for (; !lines.AtEnd(); lines.GoNext()) {
    const auto old = static_cast<std::uint8_t>(3 - fresh);
    RecolourBand(fresh, old);
    DrawBandLine(fresh, old, lines.CurrentString());
    for (int s = 0; s < kFadeSteps; ++s) {
      // The key is only looked at, not read, so it skips the wait for the rest of this line's
      // steps. Discarding keys after the fade keeps it from hurrying the next line. Without a key
      // the waits add up to 64 * 15 = 960 ms.
      if (!pc::KeyPressed()) pc::Delay(kStepWaitMs);
      WaitRetrace();
      SetFadeColour(fresh, s);
      SetFadeColour(old, kFadeSteps - 1 - s);
    }
    pc::DiscardKeys();
    fresh = old;
  }
  lines.ReadStatus();
  pc::DiscardKeys();
  SetVideoMode(before);
}

void CreditsWindow(StringList& lines) {
  if (pc::TheMemory().LargestFreeBlock() < kWindowMemory) return;
  TextViewer window(19, 5, 61, 21);
  window.SetList(&lines);
  window.SetVisible(1);
  window.SetActive(1);
  window.SetTitle(kWindowTitle);
  window.SetFrameColour(kWindowFrameColour);
  window.Show();
  if (window.TakeStatus() == ViewStatus::kOk) {
    RunModalView(window, [](const Event& ev) {
      return ev.kind == EventKind::kHandled && ev.code == kEnterCode;
    });
  }
  window.Hide();
}

void ShowCredits(bool gothic_font) {
  // Room for the line list object.
  if (pc::TheMemory().LargestFreeBlock() < kListObjectMemory) return;
  StringList lines;
  if (ReadCredits(lines)) {
    if (CreditsShowAvailable()) {
      FadeCredits(lines);
      HideCursor();
    } else {
      CreditsWindow(lines);
    }
  }
  // Reached after a failed read as well, in which case no line has been shown.
  SetUpScreen(gothic_font);
}

}  // namespace grimwell
