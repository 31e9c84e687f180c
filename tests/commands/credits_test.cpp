#include "commands/credits.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "config/settings.h"
#include "lists/string_list.h"
#include "pc/bios_font8x8.h"
#include "pc/display.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "support/virtual_machine.h"
#include "ui/screen.h"

namespace grimwell::testing {
namespace {

using pc::Display;
using pc::Rgb6;
using pc::VideoMode;

constexpr int kBandTop = 100;
constexpr int kBandBytes = 8 * Display::kGfxWidth;

// What the show looked like at one vertical retrace: the band's pixels and
// colour registers 1 to 3.
struct Frame {
  std::array<std::uint8_t, kBandBytes> band{};
  std::array<Rgb6, 4> dac{};
  std::uint8_t At(int x, int y) const { return band[(y - kBandTop) * Display::kGfxWidth + x]; }
};

// A backend that passes everything to the virtual one and keeps a frame at
// every retrace, plus the video modes it was asked to present.
class FrameRecorder final : public pc::Backend {
 public:
  explicit FrameRecorder(platform::VirtualBackend& inner) : inner_(inner) {}
  std::vector<Frame> frames;
  bool presented_graphics = false;

  void Present(const Display& d) override {
    Note(d);
    inner_.Present(d);
  }
  bool KeyWaiting(const Display& d) override {
    Note(d);
    return inner_.KeyWaiting(d);
  }
  pc::PcKey ReadKey(const Display& d) override {
    Note(d);
    return inner_.ReadKey(d);
  }
  void Sound(std::span<const pc::Tone> t) override { inner_.Sound(t); }
  void Delay(const Display& d, int ms) override {
    Note(d);
    inner_.Delay(d, ms);
  }
  void WaitRetrace(const Display& d) override {
    Note(d);
    Frame f;
    for (int i = 0; i < kBandBytes; ++i) f.band[i] = d.Pixels()[kBandTop * Display::kGfxWidth + i];
    for (int i = 1; i <= 3; ++i) f.dac[i] = d.Dac()[i];
    frames.push_back(f);
    inner_.WaitRetrace(d);
  }
  bool IsVga() const override { return inner_.IsVga(); }
  bool HasGraphicsMode() const override { return inner_.HasGraphicsMode(); }
  void Restore() override { inner_.Restore(); }

 private:
  void Note(const Display& d) {
    if (d.Mode() == VideoMode::kGraphics320x200) presented_graphics = true;
  }
  platform::VirtualBackend& inner_;
};

// Whether the glyph pixel of the centred text covers (x, y) of the band,
// found from the character under that pixel.
bool Lit(const std::string& centred, int x, int y) {
  const int x0 = 160 - 4 * static_cast<int>(centred.size());
  if (x < x0) return false;
  const auto j = static_cast<std::size_t>((x - x0) / 8);
  if (j >= centred.size()) return false;
  const int k = (x - x0) % 8;
  const std::uint8_t row = pc::BiosGlyph8x8(static_cast<std::uint8_t>(centred[j]))[y - kBandTop];
  return (row & (0x80 >> k)) != 0;
}

class CreditsTest : public VirtualMachineTest {
 protected:
  void SetUp() override {
    VirtualMachineTest::SetUp();
    dir_ = std::make_unique<TempDir>(true);
  }
  void TearDown() override {
    dir_.reset();
    VirtualMachineTest::TearDown();
  }
  // The text screen as SetUpScreen leaves it: medium shade in blue.
  bool ScreenSetUp() {
    return GetDisplay().Mode() == VideoMode::kText80x25 && GetDisplay().At(1, 1).ch == 0xB1 &&
           GetDisplay().At(1, 1).attr == 0x01 && GetDisplay().At(80, 25).ch == 0xB1;
  }
  std::vector<std::string> Read(bool& failed) {
    StringList lines;
    failed = !ReadCredits(lines);
    std::vector<std::string> out;
    for (lines.GoFirst(); !lines.AtEnd(); lines.GoNext())
      out.push_back(lines.CurrentString().str());
    return out;
  }
  // Runs the show with every retrace recorded.
  void RunShow() {
    pc::InstallBackend(&recorder_);
    ShowCredits(Settings().gothic_font);
    pc::InstallBackend(&backend_);
  }
  std::string Centred(const std::string& s) { return CentreCredit(ShortString(s)).str(); }

  std::unique_ptr<TempDir> dir_;
  FrameRecorder recorder_{backend_};
};

TEST_F(CreditsTest, LinesAreCentredInFortyColumns) {
  const std::string l39(39, 'a'), l40(40, 'b'), l41(41, 'c'), l38(38, 'd');
  dir_->Write("CREDITS.TXT", "1234567890\r\n\r\nX\r\n" + l38 + "\r\n" + l39 + "\r\n" + l40 + "\n" +
                                 l41 + "\r\nlast");
  bool failed = true;
  const std::vector<std::string> lines = Read(failed);
  EXPECT_FALSE(failed);
  const std::vector<std::string> expected = {
      std::string(15, ' ') + "1234567890" + std::string(15, ' '),
      std::string(40, ' '),
      std::string(19, ' ') + "X" + std::string(19, ' '),
      " " + l38 + " ",
      l39,
      l40,
      l41,
      std::string(18, ' ') + "last" + std::string(18, ' '),
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(CreditsTest, MissingOrEmptyFileShowsNothingAndSetsTheScreenUpAgain) {
  struct Case {
    std::string name;
    bool file;
    bool graphics;
  };
  const std::vector<Case> cases = {
      {"missing, VGA", false, true},
      {"missing, text window", false, false},
      {"empty, VGA", true, true},
      {"empty, text window", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_->File("CREDITS.TXT"));
    if (c.file) dir_->Write("CREDITS.TXT", "");
    backend_.graphics = c.graphics;
    recorder_.frames.clear();
    recorder_.presented_graphics = false;
    WriteAt(1, 1, 0x07, "#");
    RunShow();
    EXPECT_FALSE(recorder_.presented_graphics);
    EXPECT_EQ(backend_.key_reads, 0);
    EXPECT_TRUE(ScreenSetUp());
  }
}

TEST_F(CreditsTest, TooLittleMemoryLeavesTheScreenAlone) {
  dir_->Write("CREDITS.TXT", "Someone\r\n");
  pc::TheMemory().SetBudget(pc::TheMemory().Used() + 17);
  WriteAt(1, 1, 0x07, "#");
  RunShow();
  EXPECT_TRUE(recorder_.frames.empty());
  EXPECT_EQ(GetDisplay().At(1, 1).ch, '#');
}

TEST_F(CreditsTest, ShowDrawsEachLineInTheBandWithSharedPixelsKeptLit) {
  const std::string first = "ABCDEFGHIJ";  // 10 characters: drawn from x = 120
  const std::string second = "ABCXYZGHIJ";
  const std::string third = "ABQRSTUVWJ";
  dir_->Write("CREDITS.TXT", first + "\r\n" + second + "\r\n" + third + "\r\n");
  GetDisplay().SetDac(3, 0, 0, 0);
  RunShow();
  ASSERT_EQ(recorder_.frames.size(), 3u * 64u);
  const std::string a = Centred(first), b = Centred(second), c = Centred(third);
  ASSERT_EQ(a.size(), 40u);

  // The first line alone, in colour 1, between x = 120 and 200.
  const Frame& f1 = recorder_.frames[0];
  for (int y = 100; y < 108; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(f1.At(x, y), Lit(a, x, y) ? 1 : 0) << x << "," << y;
      if (x < 120 || x >= 200) {
        ASSERT_EQ(f1.At(x, y), 0);
      }
    }
  }
  // The second over the first: shared pixels 3, the old line's own 1 now
  // recoloured to its colour 1, the new line's own 2.
  const Frame& f2 = recorder_.frames[64];
  int shared = 0;
  for (int y = 100; y < 108; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool in_a = Lit(a, x, y), in_b = Lit(b, x, y);
      const int want = in_a && in_b ? 3 : in_b ? 2 : in_a ? 1 : 0;
      ASSERT_EQ(f2.At(x, y), want) << x << "," << y;
      shared += want == 3;
    }
  }
  EXPECT_GT(shared, 0);
  // The third in colour 1 again: the first line's pixels are gone, the
  // second's (its shared ones included) take colour 2.
  const Frame& f3 = recorder_.frames[128];
  int removed = 0;
  for (int y = 100; y < 108; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool in_b = Lit(b, x, y), in_c = Lit(c, x, y);
      const int want = in_b && in_c ? 3 : in_c ? 1 : in_b ? 2 : 0;
      ASSERT_EQ(f3.At(x, y), want) << x << "," << y;
      removed += Lit(a, x, y) && !in_b && !in_c;
    }
  }
  EXPECT_GT(removed, 0);
  // Back in text mode, the screen set up again.
  EXPECT_TRUE(ScreenSetUp());
  EXPECT_FALSE(GetDisplay().CursorVisible());
}

TEST_F(CreditsTest, NewLineFadesInWhileTheOldOneFadesOut) {
  dir_->Write("CREDITS.TXT", "One\r\nTwo\r\n");
  RunShow();
  ASSERT_EQ(recorder_.frames.size(), 128u);
  const Rgb6 full{63, 31, 31}, black{0, 0, 0};
  // At each retrace the registers still hold the previous step's colours.
  EXPECT_EQ(recorder_.frames[0].dac[1], black);
  EXPECT_EQ(recorder_.frames[0].dac[2], black);
  EXPECT_EQ(recorder_.frames[33].dac[1], (Rgb6{32, 16, 16}));
  EXPECT_EQ(recorder_.frames[33].dac[2], (Rgb6{31, 15, 15}));
  EXPECT_EQ(recorder_.frames[64].dac[1], full);
  EXPECT_EQ(recorder_.frames[64].dac[2], black);
  EXPECT_EQ(recorder_.frames[97].dac[2], (Rgb6{32, 16, 16}));
  EXPECT_EQ(recorder_.frames[97].dac[1], (Rgb6{31, 15, 15}));
  for (const Frame& f : recorder_.frames) ASSERT_EQ(f.dac[3], full);
  EXPECT_EQ(backend_.delayed_ms, 128 * 15);
}

TEST_F(CreditsTest, KeyDuringAFadeSpeedsUpThatLineAndIsDropped) {
  dir_->Write("CREDITS.TXT", "One\r\nTwo\r\n");
  backend_.TypeAfterPolls(pc::CharKey('x'), 10);
  RunShow();
  // Ten paced steps, then the rest of the first fade unpaced; the key is
  // dropped after that fade, and the second fade is paced again.
  EXPECT_EQ(backend_.delayed_ms, (10 + 64) * 15);
  EXPECT_EQ(backend_.KeysLeft(), 0u);
  EXPECT_EQ(recorder_.frames.size(), 128u);
}

TEST_F(CreditsTest, TextWindowWithoutGraphicsClosesOnlyOnEnter) {
  std::string file;
  for (int i = 1; i <= 20; ++i) file += "Line " + std::to_string(i) + "\r\n";
  struct Case {
    std::string name;
    bool vga;
    bool graphics;
  };
  const std::vector<Case> cases = {{"terminal with colours", true, false}, {"no VGA", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_->Write("CREDITS.TXT", file);
    backend_.vga = c.vga;
    backend_.graphics = c.graphics;
    recorder_.presented_graphics = false;
    std::vector<std::string> top_rows;
    std::vector<std::string> title_rows;
    backend_.on_key_read = [&](const Display& d, int) {
      top_rows.push_back(platform::VirtualBackend::RowText(d, 6));
      title_rows.push_back(platform::VirtualBackend::RowText(d, 5));
      EXPECT_EQ(d.At(19, 5).attr, 0x1E);
      EXPECT_EQ(d.At(20, 6).attr, 0x1F);
    };
    for (const auto& k : {pc::kEsc, pc::CharKey('q'), pc::kDown, pc::CharKey(' '), pc::kEnter}) {
      backend_.Type(k);
    }
    RunShow();
    backend_.on_key_read = nullptr;
    EXPECT_EQ(backend_.KeysLeft(), 0u);
    EXPECT_FALSE(recorder_.presented_graphics);
    ASSERT_EQ(top_rows.size(), 5u);
    EXPECT_NE(title_rows[0].find("This isn't the shopping list"), std::string::npos);
    // The first line centred in 40 columns, from column 20, one free column
    // before the frame.
    const std::string line1 = "║" + std::string(17, ' ') + "Line 1" + std::string(17, ' ') + " ║";
    const std::string line2 = "║" + std::string(17, ' ') + "Line 2" + std::string(17, ' ') + " ║";
    EXPECT_NE(top_rows[0].find(line1), std::string::npos) << top_rows[0];
    EXPECT_NE(top_rows[2].find(line1), std::string::npos) << "Esc and letters leave it as it is";
    // Down scrolled one line: the next key sees "Line 2" on top.
    EXPECT_NE(top_rows[3].find(line2), std::string::npos) << top_rows[3];
    EXPECT_TRUE(ScreenSetUp());
  }
}

}  // namespace
}  // namespace grimwell::testing
