#include "config/read_settings.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "base/text_utils.h"
#include "config/ini_file.h"
#include "config/settings.h"

namespace grimwell {
namespace {

constexpr std::int16_t kMinMagicRate = 100;
constexpr std::int16_t kMaxMagicRate = 1000;

// Returns a directory setting cut to 80 characters and, unless empty,
// ending in a backslash (added only when it fits).
BasicShortString<80> DirectoryValue(const ShortString& value) {
  BasicShortString<80> dir = value;
  if (!dir.empty() && dir[dir.size() - 1] != '\\') dir += '\\';
  return dir;
}

// Reads a decimal rate beyond the 16 bits it is read into: blanks, a sign,
// then digits worth more than 32767. Its low 16 bits would say anything, so
// it is taken as the highest rate (or the lowest, when negative); returns
// nothing for a rate that fits.
std::optional<std::int16_t> RateBeyond16Bits(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::int32_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > std::numeric_limits<std::int16_t>::max())
      return negative ? kMinMagicRate : kMaxMagicRate;
  }
  return std::nullopt;
}

std::int16_t MagicRateValue(const ShortString& value) {
  if (const auto beyond = RateBeyond16Bits(value.view())) return *beyond;
  std::int16_t rate = StrToIntTrim(value, 1, static_cast<std::int16_t>(ShortString::kMax));
  if (rate < kMinMagicRate) rate = kMinMagicRate;
  if (rate > kMaxMagicRate) rate = kMaxMagicRate;
  return rate;
}

}  // namespace

Settings ReadSettings() {
  Settings s;
  IniFile ini("SPELL.INI");
  if (!ini.Ok()) return s;
  s.index_dir = DirectoryValue(ini.GetValue("INDEX"));
  s.spells_dir = DirectoryValue(ini.GetValue("SPELLS"));
  s.printer_name = ini.GetValue("PRINTER");
  s.magic_rate = MagicRateValue(ini.GetValue("MAGICRATE"));
  if (ini.GetValue("GOTHIC") == "NO") s.gothic_font = false;
  if (ini.GetValue("MOUSE") == "NO") s.mouse = false;
  s.lpt1_given = ini.HasKey("LPT1");
  if (s.lpt1_given) s.lpt1 = ini.GetValue("LPT1");
  return s;
}

}  // namespace grimwell
