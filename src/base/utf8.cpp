/*
 * Turns UTF-8 bytes into code points and back without keeping state: DecodeUtf8 classifies the
 * front of a text and counts the bytes to consume, NextUtf8 steps through a text with it, and
 * AppendUtf8 encodes.
 */
#include "base/utf8.h"

#include <cstdint>
#include <utility>

namespace grimwell {
namespace {

// Returns the range of a sequence's second byte after its lead: narrower
// where the lead alone would allow overlong forms, surrogates or code
// points past U+10FFFF.
std::pair<std::uint8_t, std::uint8_t> SecondByteRange(std::uint8_t lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {0x80, 0xBF};
  }
}

}  // namespace

Utf8Decoded DecodeUtf8(std::string_view bytes) {
  using Kind = Utf8Decoded::Kind;
  if (bytes.empty()) return {Kind::kIncomplete, 0, 0};
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {Kind::kChar, lead, 1};
  std::size_t need = 0;
  char32_t ch = 0;
  // C0 and C1 could only lead overlong forms of values below 0x80, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    ch = lead & 0x07;
  } else {
    return {Kind::kInvalid, 0, 1};
  }
  for (std::size_t i = 1; i < need; ++i) {
    // The bytes before this one passed their ranges, so E0 80 ends as invalid, never as
    // incomplete.
    if (i >= bytes.size()) return {Kind::kIncomplete, 0, i};
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    const auto [lo, hi] =
        i == 1 ? SecondByteRange(lead) : std::pair<std::uint8_t, std::uint8_t>{0x80, 0xBF};
    if (byte < lo || byte > hi) return {Kind::kInvalid, 0, i};
    // For E2 82 AC, ch goes 0x2, 0x82, 0x20AC.
    ch = (ch << 6) | (byte & 0x3F);
  }
  return {Kind::kChar, ch, need};
}

// i must not exceed text.size(), or substr throws; at exactly text.size() the result is U+FFFD and
// i stays put, so a loop must test i first.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const Utf8Decoded decoded = DecodeUtf8(text.substr(i));
  i += decoded.length;
  return decoded.kind == Utf8Decoded::Kind::kChar ? decoded.ch : U'\uFFFD';
}

// Each bound is the first value needing one more byte, so the form is the shortest, as DecodeUtf8
// demands.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace grimwell
