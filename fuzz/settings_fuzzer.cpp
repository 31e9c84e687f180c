// SPELL.INI of arbitrary bytes: IniFile lookups of the settings' keys and of
// a key taken from the input, then ReadSettings with its limits.
//
// Input: a budget choice and a key (from the end), the file is the rest.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "config/ini_file.h"
#include "config/read_settings.h"
#include "config/settings.h"
#include "fuzz_support.h"
#include "pc/memory.h"

using namespace grimwell;
using grimwell::fuzz::WriteScratchFile;

namespace {

bool Trimmed(const ShortString& s) {
  return s.empty() || (static_cast<unsigned char>(s[0]) > 32 &&
                       static_cast<unsigned char>(s[s.size() - 1]) > 32);
}

template <std::size_t N>
bool DirectoryLike(const BasicShortString<N>& dir) {
  // Empty, ending in a backslash, or a full 80 characters with no room for one.
  return dir.empty() || dir[dir.size() - 1] == '\\' || dir.size() == 80;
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
  const std::string key = in.ConsumeRandomLengthString(40);
  const std::string file = in.ConsumeRemainingBytesAsString();

  pc::TheMemory() = pc::Memory();
  const bool small_budget = (budget_choice & 3) == 0;
  if (small_budget) pc::TheMemory().SetBudget(budget_choice * 4);
  WriteScratchFile("SPELL.INI", file);

  {
    IniFile ini("SPELL.INI");
    if (!small_budget) FUZZ_CHECK(ini.Ok());
    for (const char* k : {"INDEX", "SPELLS", "PRINTER", "MAGICRATE", "GOTHIC", "LPT1"}) {
      const ShortString v = ini.GetValue(k);
      FUZZ_CHECK(Trimmed(v));
      const bool has = ini.HasKey(k);
      FUZZ_CHECK(has == (ini.Lines() != nullptr && !ini.LookupFailed() && !ini.Lines()->AtEnd()));
      if (!has) FUZZ_CHECK(v.empty());
    }
    const ShortString any = ini.GetValue(ShortString(key));
    FUZZ_CHECK(Trimmed(any));
    // A value found is the trimmed text after the first "=" of its line.
    // (The empty key also finds a line without "=", whose value is empty.)
    if (!key.empty() && ini.HasKey(ShortString(key))) {
      const ShortString line = ini.Lines()->CurrentString();
      FUZZ_CHECK(line.view().find('=') != std::string_view::npos);
      FUZZ_CHECK(IniFile::ValueOf(line) == any);
    }
    if (ini.Lines() != nullptr) {
      for (ini.Lines()->GoFirst(); !ini.Lines()->AtEnd(); ini.Lines()->GoNext()) {
        const ShortString line = ini.Lines()->CurrentString();
        FUZZ_CHECK(Trimmed(IniFile::KeyOf(line)));
        FUZZ_CHECK(Trimmed(IniFile::ValueOf(line)));
        FUZZ_CHECK(IniFile::KeyOf(line).size() + IniFile::ValueOf(line).size() <= line.size());
      }
    }
  }
  FUZZ_CHECK(pc::TheMemory().Used() == 0);

  const Settings s = ReadSettings();
  FUZZ_CHECK(s.magic_rate >= 100 && s.magic_rate <= 1000);
  FUZZ_CHECK(DirectoryLike(s.index_dir));
  FUZZ_CHECK(DirectoryLike(s.spells_dir));
  // The printer name is cut to 80 characters, so only its start is trimmed.
  FUZZ_CHECK(s.printer_name.empty() || static_cast<unsigned char>(s.printer_name[0]) > 32);
  FUZZ_CHECK(pc::TheMemory().Used() == 0);
  return 0;
}
