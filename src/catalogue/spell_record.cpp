#include "catalogue/spell_record.h"

#include <algorithm>
#include <cstring>

namespace grimwell {
namespace {

// Byte offsets of the fields in the 72-byte form.
constexpr int kNameLengthAt = 0;
constexpr int kNameCharsAt = 1;
constexpr int kLevelAt = 61;
constexpr int kSchoolsAt = 62;
constexpr int kReversibleAt = 66;
constexpr int kTextFileAt = 67;
constexpr int kTextPositionAt = 68;

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

const std::array<const char*, kSchoolCount> kSchoolName = {
    "CHARM",         "ENCHANTMENT", "ILLUSION",   "PHANTASM",    "ALTERATION", "EVOCATION",
    "ABJURATION",    "INVOCATION",  "SUMMONING",  "CONJURATION", "DIVINATION", "NECROMANCY",
    "TRANSMUTATION", "ELEMENTAL",   "WILD MAGIC", "METAMAGIC",
};

BasicShortString<kSpellNameMax> SpellRecord::Name() const {
  const std::size_t n = std::min<std::size_t>(name_length, kSpellNameMax);
  return BasicShortString<kSpellNameMax>(std::string_view(name_chars.data(), n));
}

void SpellRecord::SetName(std::string_view name) {
  const std::size_t n = std::min<std::size_t>(name.size(), kSpellNameMax);
  name_length = static_cast<std::uint8_t>(n);
  if (n != 0) std::memcpy(name_chars.data(), name.data(), n);
}

SpellRecord SpellRecord::FromBytes(const std::uint8_t* bytes) {
  SpellRecord r;
  r.name_length = bytes[kNameLengthAt];
  std::memcpy(r.name_chars.data(), bytes + kNameCharsAt, kSpellNameMax);
  r.level = bytes[kLevelAt];
  r.schools = GetU32(bytes + kSchoolsAt);
  r.reversible = bytes[kReversibleAt];
  r.text_file = bytes[kTextFileAt];
  r.text_position = GetU32(bytes + kTextPositionAt);
  return r;
}

void SpellRecord::ToBytes(std::uint8_t* bytes) const {
  bytes[kNameLengthAt] = name_length;
  std::memcpy(bytes + kNameCharsAt, name_chars.data(), kSpellNameMax);
  bytes[kLevelAt] = level;
  PutU32(bytes + kSchoolsAt, schools);
  bytes[kReversibleAt] = reversible;
  bytes[kTextFileAt] = text_file;
  PutU32(bytes + kTextPositionAt, text_position);
}

// Bits 0..15 are the low word and 16..31 the high word of the set, which in
// a 32-bit value is simply bit n. Numbers from 32 on name no school: they are
// never included and never contained.
void SchoolSetInclude(SchoolSet& set, std::uint8_t n) {
  if (n < 32) set |= SchoolSet{1} << n;
}

bool SchoolSetContains(SchoolSet set, std::uint8_t n) {
  return n < 32 && (set >> n & 1u) != 0;
}

}  // namespace grimwell
