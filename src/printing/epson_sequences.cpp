#include "printing/epson_sequences.h"

namespace grimwell {

using namespace std::string_view_literals;

const std::array<std::string_view, kEpsonCodeCount> kEpsonCodes = {
    "~C~"sv,  "~L~"sv,  "~R~"sv,   "~E+~"sv,  "~E-~"sv,  "~U+~"sv,  "~U-~"sv,
    "~I+~"sv, "~I-~"sv, "~DW+~"sv, "~DW-~"sv, "~DH+~"sv, "~DH-~"sv,
};

const std::array<std::string_view, kEpsonCodeCount> kEpsonCodeBytes = {
    "\x1B\x61\x01"sv,  // ESC a 1: centre
    "\x1B\x61\x00"sv,  // ESC a 0: left-justify
    "\x1B\x61\x02"sv,  // ESC a 2: right-justify
    "\x1B\x45"sv,      // ESC E: emphasised on
    "\x1B\x46"sv,      // ESC F: emphasised off
    "\x1B\x2D\x01"sv,  // ESC - 1: underline on
    "\x1B\x2D\x00"sv,  // ESC - 0: underline off
    "\x1B\x34"sv,      // ESC 4: italic on
    "\x1B\x35"sv,      // ESC 5: italic off
    "\x1B\x57\x01"sv,  // ESC W 1: double width on
    "\x1B\x57\x00"sv,  // ESC W 0: double width off
    "\x1B\x77\x01"sv,  // ESC w 1: double height on
    "\x1B\x77\x00"sv,  // ESC w 0: double height off
};

const std::string_view kEpsonSetUp = "\x1B\x43\x48\x1B\x33\x25\x1B\x4E\x0C"sv;

std::string_view EpsonPitch(std::int16_t n) {
  switch (n) {
    case 10:  // ESC P, right margin 75, left margin 5
      return "\x1B\x50\x1B\x51\x4B\x1B\x6C\x05"sv;
    case 12:  // ESC M, 90, 6
      return "\x1B\x4D\x1B\x51\x5A\x1B\x6C\x06"sv;
    case 15:  // ESC g, 112, 8
      return "\x1B\x67\x1B\x51\x70\x1B\x6C\x08"sv;
    case 17:  // ESC SI (condensed), 125, 12
      return "\x1B\x0F\x1B\x51\x7D\x1B\x6C\x0C"sv;
    case 20:  // ESC M and SI (condensed elite), 148, 12
      return "\x1B\x4D\x0F\x1B\x51\x94\x1B\x6C\x0C"sv;
    default:
      return {};
  }
}

}  // namespace grimwell
