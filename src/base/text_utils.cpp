#include "base/text_utils.h"

#include <string>
#include <string_view>

namespace grimwell {
namespace {

// Reads a whole text as a number: blanks, an optional sign, then "$" and
// hexadecimal digits or decimal digits to the end. A decimal value must lie
// in the signed 32-bit range; a hexadecimal one fits in 32 bits.
bool ParseNumber(std::string_view text, std::int32_t& value) {
  value = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return false;  // no digits
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    v = v * (hex ? 16 : 10) + digit;
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (hex) {
    auto bits = static_cast<std::uint32_t>(v);
    if (negative) bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

ShortString IntToStr(std::int16_t n) {
  return ShortString(std::to_string(n));
}

std::int16_t StrToIntTrim(const ShortString& s, std::int16_t first, std::int16_t last) {
  // Characters first..last, cut at the end of s; a start before position 1
  // counts from position 1, taking the characters that lie in the range.
  const int from = first < 1 ? 1 : first;
  const int count = int{last} - from + 1;
  std::string_view text;
  if (count > 0 && from <= static_cast<int>(s.size())) {
    text = s.view().substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
  }
  std::int32_t value = 0;
  bool ok = ParseNumber(text, value);
  while (!ok && !text.empty()) {
    text.remove_suffix(1);
    ok = ParseNumber(text, value);
  }
  if (!ok) value = 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

std::int16_t CharPos(char ch, const ShortString& s, std::int16_t start) {
  const int length = static_cast<int>(s.size());
  int i = start < 1 ? 1 : start;
  while (i <= length && s[static_cast<std::size_t>(i - 1)] != ch) ++i;
  if (i > length) i = length + 1;
  return static_cast<std::int16_t>(i);
}

ShortString UpperCased(std::string_view s) {
  ShortString r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i] = static_cast<char>(UpCase(static_cast<std::uint8_t>(r[i])));
  }
  return r;
}

}  // namespace grimwell
