// The Epson ESC/P sequences of the Epson printer driver: the thirteen markup
// codes with the bytes that replace them, the set-up sequence and the pitch
// sequences.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grimwell {

inline constexpr std::size_t kEpsonCodeCount = 13;

// The markup codes, in the order they are replaced, and their bytes.
extern const std::array<std::string_view, kEpsonCodeCount> kEpsonCodes;
extern const std::array<std::string_view, kEpsonCodeCount> kEpsonCodeBytes;

// Sent once when the driver starts: page length 72 lines, line spacing of 37
// units, skip 12 lines over the perforation.
extern const std::string_view kEpsonSetUp;

// Returns the pitch sequence for n characters per inch (10, 12, 15, 17 or
// 20), with its right and left margins; empty for any other n.
std::string_view EpsonPitch(std::int16_t n);

}  // namespace grimwell
