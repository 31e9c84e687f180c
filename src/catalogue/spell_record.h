// SpellRecord: one spell of the catalogue, 72 bytes on disk and in the list.
// The record names the spell and says where its description lies; it never
// holds the description itself.
#pragma once

#include <array>
#include <cstdint>

#include "base/short_string.h"

namespace grimwell {

// A set of school numbers: school n is bit n.
using SchoolSet = std::uint32_t;

inline constexpr int kSpellRecordSize = 72;
inline constexpr int kSpellNameMax = 60;
inline constexpr int kSchoolCount = 16;

// Byte offsets of the fields in the 72-byte form.
inline constexpr int kRecordNameLengthAt = 0;
inline constexpr int kRecordNameCharsAt = 1;
inline constexpr int kRecordLevelAt = 61;
inline constexpr int kRecordSchoolsAt = 62;
inline constexpr int kRecordReversibleAt = 66;
inline constexpr int kRecordTextFileAt = 67;
inline constexpr int kRecordTextPositionAt = 68;

// Reads a 4-byte field of the form (schools, text position): little-endian.
inline std::uint32_t GetRecordU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

struct SpellRecord {
  std::uint8_t name_length = 0;                  // offset 0: 0..60 (larger values are kept as read)
  std::array<char, kSpellNameMax> name_chars{};  // offset 1: carried unchanged past the name
  std::uint8_t level = 0;                        // offset 61
  SchoolSet schools = 0;                         // offset 62, little-endian
  std::uint8_t reversible = 0;                   // offset 66: 1 reversible, 0 not
  std::uint8_t text_file = 0;                    // offset 67: kSpellTextFile number 0..18
  std::uint32_t text_position = 0;               // offset 68, little-endian byte offset

  // Returns the name as shown, compared and searched: at most its first 60
  // characters.
  BasicShortString<kSpellNameMax> Name() const;
  void SetName(std::string_view name);
  bool IsReversible() const { return reversible == 1; }

  // FromBytes and ToBytes read and write the 72-byte form, field by field,
  // little-endian.
  static SpellRecord FromBytes(const std::uint8_t* bytes);
  void ToBytes(std::uint8_t* bytes) const;
};

// The school names, in bit order.
extern const std::array<const char*, kSchoolCount> kSchoolName;

// SchoolSetInclude adds school n to the set, SchoolSetContains reports
// whether the set holds it; numbers from 32 on name no school.
void SchoolSetInclude(SchoolSet& set, std::uint8_t n);
bool SchoolSetContains(SchoolSet set, std::uint8_t n);

}  // namespace grimwell
