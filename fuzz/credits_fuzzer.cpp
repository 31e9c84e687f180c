// CREDITS.TXT of arbitrary bytes: ReadCredits and its centring, then the
// text window under arbitrary keys (it must end at Enter and give the screen
// back exactly) and the band show on a display with the 320x200 mode (it
// must end by itself, back in text mode).
//
// Input: the budget choice and up to 24 keys come from the end; the file is
// the rest.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/credits.h"
#include "fuzz_support.h"
#include "lists/string_list.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "platform/text_reader.h"
#include "virtual/virtual_backend.h"

using namespace grimwell;
using grimwell::fuzz::WriteScratchFile;

namespace {

// Up to this many credit lines go to the show, which takes 64 steps a line.
constexpr int kShowLines = 24;

std::vector<std::string> LinesOf(StringList& list) {
  std::vector<std::string> out;
  for (list.GoFirst(); !list.AtEnd(); list.GoNext()) out.push_back(list.CurrentString().str());
  list.ReadStatus();
  return out;
}

// The file's lines as the DOS text reader gives them, centred.
std::vector<std::string> Expected() {
  platform::TextReader file;
  FUZZ_CHECK(file.Open("CREDITS.TXT"));
  std::vector<std::string> out;
  while (!file.Eof()) {
    ShortString line;
    FUZZ_CHECK(file.ReadLine(line));
    const std::size_t pad = line.size() < 40 ? (40 - line.size()) / 2 : 0;
    out.push_back(ShortString(std::string(pad, ' ') + line.str() + std::string(pad, ' ')).str());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchDirectory here;
  FuzzedDataProvider in(data, size);
  const std::uint8_t budget_choice = in.ConsumeIntegral<std::uint8_t>();
  const int key_count = in.ConsumeIntegralInRange<int>(0, 24);
  std::vector<pc::PcKey> keys;
  for (int i = 0; i < key_count; ++i) {
    const std::uint8_t code = in.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t scan = code == 0 ? in.ConsumeIntegral<std::uint8_t>() : 0;
    keys.push_back(pc::PcKey{code, scan});
  }
  const std::string file = in.ConsumeRemainingBytesAsString();
  WriteScratchFile("CREDITS.TXT", file);

  pc::TheDisplay() = pc::Display();
  pc::TheMemory() = pc::Memory();
  const bool small_budget = (budget_choice & 3) == 0;
  if (small_budget) pc::TheMemory().SetBudget(budget_choice * 4);

  platform::VirtualBackend vm;
  vm.record_screens = false;
  pc::InstallBackend(&vm);
  {
    StringList lines;
    const bool failed = !ReadCredits(lines);
    const std::vector<std::string> got = LinesOf(lines);
    if (!small_budget) {
      FUZZ_CHECK(!failed);
      FUZZ_CHECK(got == Expected());
    }
    for (const std::string& line : got) FUZZ_CHECK(line.size() <= 255);

    if (!failed) {
      // The window: whatever keys come first, Enter closes it, and the
      // screen beneath comes back cell for cell.
      pc::TheMemory() = pc::Memory();
      for (pc::Cell& c : pc::TheDisplay().Cells()) c = pc::Cell{0xB1, 0x01};
      const auto before = pc::TheDisplay().Cells();
      for (const pc::PcKey& k : keys) vm.Type(k);
      vm.Type(pc::kEnter);
      try {
        CreditsWindow(lines);
      } catch (const platform::KeyScriptExhausted&) {
        fuzz::Broken("the credits window ends at Enter", __FILE__, __LINE__);
      }
      FUZZ_CHECK(pc::TheDisplay().Cells() == before);

      // The show, on a shortened list: ends by itself in the text mode.
      while (lines.GetCount() > kShowLines) {
        lines.GoFirst();
        for (int i = 0; i < kShowLines; ++i) lines.GoNext();
        lines.DeleteToEnd();
      }
      // A machine with no keys at all: the show never waits for one.
      platform::VirtualBackend show;
      show.record_screens = false;
      pc::InstallBackend(&show);
      const pc::VideoMode mode = pc::TheDisplay().Mode();
      try {
        FadeCredits(lines);
      } catch (const platform::KeyScriptExhausted&) {
        fuzz::Broken("the show ends by itself", __FILE__, __LINE__);
      }
      FUZZ_CHECK(pc::TheDisplay().Mode() == mode);
      if (lines.GetCount() > 0) FUZZ_CHECK(show.retraces == 64 * lines.GetCount());
      pc::InstallBackend(&vm);
      lines.ReadStatus();
    }
  }
  pc::InstallBackend(nullptr);
  FUZZ_CHECK(pc::TheMemory().Used() == 0);
  return 0;
}
