#include "config/read_settings.h"

#include <cstdint>
#include <string_view>

#include "base/text_utils.h"
#include "config/ini_file.h"
#include "config/settings.h"

namespace grimwell {
namespace {

constexpr std::int16_t kMinMagicRate = 100;
constexpr std::int16_t kMaxMagicRate = 1000;

// A directory setting: cut to 80 characters and, unless empty, ending in a
// backslash (added only when it fits).
BasicShortString<80> DirectoryValue(const ShortString& value) {
  BasicShortString<80> dir = value;
  if (!dir.empty() && dir[dir.size() - 1] != '\\') dir += '\\';
  return dir;
}

// A decimal rate beyond the 16 bits it is read into: blanks, a sign, then
// digits worth more than 32767. Its low 16 bits would say anything, so it is
// taken as above the highest rate (or below the lowest, when negative).
bool DecimalBeyond16Bits(std::string_view s, bool& negative) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::int32_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > 32767) return true;
  }
  return false;
}

std::int16_t MagicRateValue(const ShortString& value) {
  bool negative = false;
  if (DecimalBeyond16Bits(value.view(), negative)) return negative ? kMinMagicRate : kMaxMagicRate;
  std::int16_t rate = StrToIntTrim(value, 1, 255);
  if (rate < kMinMagicRate) rate = kMinMagicRate;
  if (rate > kMaxMagicRate) rate = kMaxMagicRate;
  return rate;
}

}  // namespace

void ReadSettings() {
  bool ok = false;
  IniFile ini("SPELL.INI", ok);
  if (!ok) return;
  Settings& s = TheSettings();
  s.IndexDir = DirectoryValue(ini.GetValue("INDEX"));
  s.SpellsDir = DirectoryValue(ini.GetValue("SPELLS"));
  s.PrinterName = ini.GetValue("PRINTER");
  s.MagicRate = MagicRateValue(ini.GetValue("MAGICRATE"));
  if (ini.GetValue("GOTHIC") == "NO") s.GothicFont = false;
  if (ini.GetValue("MOUSE") == "NO") s.Mouse = false;
  s.Lpt1Given = ini.HasKey("LPT1");
  if (s.Lpt1Given) s.Lpt1 = ini.GetValue("LPT1");
}

}  // namespace grimwell
