#include "catalogue/spell_record.h"

#include <algorithm>
#include <cstring>

namespace grimwell {
namespace {

// The inverse of GetRecordU32, lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

// The index is the school's bit number, so the order must not change: bit 5 is EVOCATION.
const std::array<const char*, kSchoolCount> kSchoolName = {
    "CHARM",         "ENCHANTMENT", "ILLUSION",   "PHANTASM",    "ALTERATION", "EVOCATION",
    "ABJURATION",    "INVOCATION",  "SUMMONING",  "CONJURATION", "DIVINATION", "NECROMANCY",
    "TRANSMUTATION", "ELEMENTAL",   "WILD MAGIC", "METAMAGIC",
};

BasicShortString<kSpellNameMax> SpellRecord::Name() const {
  // name_length may hold up to 255 as read, and this keeps the view inside the 60 characters.
  const std::size_t n = std::min<std::size_t>(name_length, kSpellNameMax);
  return BasicShortString<kSpellNameMax>(std::string_view(name_chars.data(), n));
}

void SpellRecord::SetName(std::string_view name) {
  const std::size_t n = std::min<std::size_t>(name.size(), kSpellNameMax);
  name_length = static_cast<std::uint8_t>(n);
  // Characters past the new name keep their old values. An empty view may have a null pointer,
  // which memcpy must not be given.
  if (n != 0) std::memcpy(name_chars.data(), name.data(), n);
}

SpellRecord SpellRecord::FromBytes(const std::uint8_t* bytes) {
  SpellRecord r;
  r.name_length = bytes[kRecordNameLengthAt];
  std::memcpy(r.name_chars.data(), bytes + kRecordNameCharsAt, kSpellNameMax);
  r.level = bytes[kRecordLevelAt];
  r.schools = GetRecordU32(bytes + kRecordSchoolsAt);
  r.reversible = bytes[kRecordReversibleAt];
  r.text_file = bytes[kRecordTextFileAt];
  r.text_position = GetRecordU32(bytes + kRecordTextPositionAt);
  return r;
}

void SpellRecord::ToBytes(std::uint8_t* bytes) const {
  bytes[kRecordNameLengthAt] = name_length;
  std::memcpy(bytes + kRecordNameCharsAt, name_chars.data(), kSpellNameMax);
  bytes[kRecordLevelAt] = level;
  PutU32(bytes + kRecordSchoolsAt, schools);
  bytes[kRecordReversibleAt] = reversible;
  bytes[kRecordTextFileAt] = text_file;
  PutU32(bytes + kRecordTextPositionAt, text_position);
}

// Adds school n to the set. Bits 0..15 are the low word and 16..31 the high
// word of the set, which in a 32-bit value is simply bit n. Numbers from 32
// on name no school: they are never included and never contained.
void SchoolSetInclude(SchoolSet& set, std::uint8_t n) {
  // Shifting a 32-bit value by 32 or more is undefined, so such numbers leave the set as it was.
  if (n < 32) set |= SchoolSet{1} << n;
}

bool SchoolSetContains(SchoolSet set, std::uint8_t n) {
  // The range test comes first so that the shift is skipped for large n. The shift binds tighter
  // than the mask: for set 0x20 and n = 5 it leaves 1, so the school is contained.
  return n < 32 && (set >> n & 1u) != 0;
}

}  // namespace grimwell
