// Markup lines of arbitrary bytes: drawn on screen in arbitrary areas,
// counted by VisibleLength, and translated by both printer translations,
// also through whole drivers writing to files.
//
// Input: left, right, col, row and attribute (from the end), the line is the
// rest (cut to 255 as every ShortString is, except where the raw view is
// drawn).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "fuzz_support.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "printing/epson_sequences.h"
#include "printing/printer_driver.h"
#include "ui/markup.h"

using namespace grimwell;
using grimwell::fuzz::ReadScratchFile;

namespace {

constexpr std::uint8_t kSentinel = 0xFE;
constexpr std::uint8_t kSentinelAttr = 0x5A;

void FillSentinel() {
  for (pc::Cell& c : pc::TheDisplay().Cells()) c = pc::Cell{kSentinel, kSentinelAttr};
}

bool Untouched(int col, int row) {
  const pc::Cell& c = pc::TheDisplay().At(col, row);
  return c.ch == kSentinel && c.attr == kSentinelAttr;
}

void CheckDrawing(std::uint8_t left, std::uint8_t right, std::uint8_t col, std::uint8_t row,
                  std::uint8_t attr, std::string_view line) {
  FillSentinel();
  DrawMarkupLine(left, right, col, row, attr, line);
  const bool area_on_screen = left >= 1 && left <= right && right <= pc::Display::kCols &&
                              row >= 1 && row <= pc::Display::kRows;
  if (!area_on_screen || col < 1) return;
  // Nothing outside the area is touched, and no tilde is ever drawn.
  for (int r = 1; r <= pc::Display::kRows; ++r) {
    for (int c = 1; c <= pc::Display::kCols; ++c) {
      const bool inside = r == row && c >= left && c <= right;
      if (!inside) {
        FUZZ_CHECK(Untouched(c, r));
      } else if (!Untouched(c, r) && line.substr(0, 255).find('~') != std::string_view::npos) {
        FUZZ_CHECK(pc::TheDisplay().At(c, r).ch != '~');
      }
    }
  }
  // A line without codes from column 1 is its first characters, cut at the
  // right column; an area one column wide draws nothing.
  const std::string_view cut = line.substr(0, 255);
  if (col == 1 && cut.find('~') == std::string_view::npos) {
    const std::size_t width = static_cast<std::size_t>(right - left + 1);
    const std::size_t drawn = width > 1 ? std::min(cut.size(), width) : 0;
    for (std::size_t i = 0; i < width; ++i) {
      const pc::Cell& cell = pc::TheDisplay().At(left + static_cast<int>(i), row);
      if (i < drawn) {
        FUZZ_CHECK(cell.ch == static_cast<std::uint8_t>(cut[i]) && cell.attr == attr);
      } else {
        FUZZ_CHECK(Untouched(left + static_cast<int>(i), row));
      }
    }
  }
}

void CheckTranslations(const ShortString& s) {
  const ShortString stripped = StripMarkup(s);
  FUZZ_CHECK(stripped.view().find('~') == std::string_view::npos);
  FUZZ_CHECK(stripped.size() <= s.size());
  // What the printer keeps is exactly what the screen counts as visible.
  FUZZ_CHECK(stripped.size() == VisibleLength(s.view()));

  const ShortString epson = EpsonTranslate(s);
  FUZZ_CHECK(epson.size() <= s.size());
  for (const std::string_view code : kEpsonCodes)
    FUZZ_CHECK(epson.view().find(code) == std::string_view::npos);
  if (s.view().find('~') == std::string_view::npos) {
    FUZZ_CHECK(stripped == s);
    FUZZ_CHECK(epson == s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchDirectory here;
  FuzzedDataProvider in(data, size);
  const std::uint8_t left = in.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t right = in.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t col = in.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t row = in.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t attr = in.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t driver_choice = in.ConsumeIntegral<std::uint8_t>();
  const std::string line = in.ConsumeRemainingBytesAsString();

  const std::uint8_t visible = VisibleLength(line);
  FUZZ_CHECK(visible <= std::min<std::size_t>(line.size(), 255));

  CheckDrawing(left, right, col, row, attr, line);
  // The text viewer's own call: the main window's inside, column 1.
  CheckDrawing(19, 61, 1, 12, 0x1E, line);

  const ShortString s(line);
  CheckTranslations(s);

  // Through a driver: a file gets the stripped line and LF CR; the Epson
  // printer (its port a file here) the set-up, the pitch, the translated
  // line and LF CR.
  if ((driver_choice & 7) == 0) {
    auto file = InitFile("LINE.OUT");
    FUZZ_CHECK(file != nullptr);
    file->WriteLine(s);
    FUZZ_CHECK(!file->TakeError());
    file->Done();
    FUZZ_CHECK(!file->TakeError());
    FUZZ_CHECK(ReadScratchFile("LINE.OUT") == StripMarkup(s).str() + "\x0A\x0D");
  } else if ((driver_choice & 7) == 1) {
    Settings settings;
    settings.lpt1 = fuzz::ScratchDirectory() + "PORT.OUT";
    settings.lpt1_given = true;
    auto epson = InitEpson(1, settings);
    FUZZ_CHECK(epson != nullptr);
    epson->WriteLine(s);
    FUZZ_CHECK(!epson->TakeError());
    epson->Done();
    FUZZ_CHECK(!epson->TakeError());
    const std::string expected = std::string(kEpsonSetUp) + std::string(EpsonPitch(10)) +
                                 EpsonTranslate(s).str() + "\x0A\x0D";
    FUZZ_CHECK(ReadScratchFile("PORT.OUT") == expected);
  }
  return 0;
}
