// The order of the catalogue's spells: the one the Sort command, the
// catalogue's sorts and grimwell-index --order all follow.
//
// Key 1 (kSortByLevel) orders by level, then by name; key 2 (kSortByName) by
// name, then by level. Levels compare as unsigned values; names byte by byte
// as unsigned values, a name that begins another coming before it. Spells
// equal by both keep the order they had: every sort by it is stable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/short_string.h"
#include "catalogue/spell_record.h"

namespace grimwell {

// The sort keys.
inline constexpr std::uint16_t kSortByLevel = 1;  // level, then name
inline constexpr std::uint16_t kSortByName = 2;   // name, then level

// What the order looks at in a spell.
struct SpellKey {
  std::uint8_t level = 0;
  std::string_view name;  // at most kSpellNameMax characters
};

// Reads the key of a record in its 72-byte form whose name length is held at
// most 60 (as the catalogue holds its records).
inline SpellKey KeyOfRecordBytes(const std::uint8_t* record) {
  return SpellKey{record[kRecordLevelAt],
                  std::string_view(reinterpret_cast<const char*>(record + kRecordNameCharsAt),
                                   record[kRecordNameLengthAt])};
}
// Reads the key of a record; a name length above 60 counts as 60.
inline SpellKey KeyOf(const SpellRecord& record) {
  return SpellKey{record.level,
                  std::string_view(record.name_chars.data(),
                                   std::min<std::size_t>(record.name_length, kSpellNameMax))};
}

// (Everything here is inline: a sort makes millions of comparisons.)

// Compares two spells in the order of sort_key (kSortByLevel, else by
// name): -1 when a comes first, 1 when b does, 0 when they are equal.
inline int CompareSpells(SpellKey a, SpellKey b, std::uint16_t sort_key) {
  const int level = (a.level > b.level) - (a.level < b.level);
  if (sort_key == kSortByLevel && level != 0) return level;
  const int name = CompareShortBytes(a.name, b.name);
  return name != 0 ? name : level;
}

// Returns whether a comes before b in a sort by sort_key, ascending or
// descending.
inline bool SortsBefore(SpellKey a, SpellKey b, std::uint16_t sort_key, bool ascending) {
  const int c = CompareSpells(a, b, sort_key);
  return ascending ? c < 0 : c > 0;
}

// A spell's key as bytes that compare byte by byte (memcmp) as
// CompareSpells compares the spells: the name padded with 0 to 60 bytes, then
// its length (so that of two names alike but for the padding the shorter
// comes first), the level before them for kSortByLevel and after them for
// kSortByName. A sort that compares keys in this form compares bytes only.
inline constexpr std::size_t kSpellKeyBytes = kSpellNameMax + 2;

// Writes a spell's key in byte form for sort_key: kSpellKeyBytes bytes.
inline void PutKeyBytes(SpellKey spell, std::uint16_t sort_key, std::uint8_t* out) {
  const bool level_first = sort_key == kSortByLevel;
  const std::size_t name = std::min(spell.name.size(), static_cast<std::size_t>(kSpellNameMax));
  if (level_first) *out++ = spell.level;
  if (name > 0) std::memcpy(out, spell.name.data(), name);
  std::memset(out + name, 0, kSpellNameMax - name);
  out += kSpellNameMax;
  *out++ = static_cast<std::uint8_t>(name);
  if (!level_first) *out = spell.level;
}

// The first ten bytes of a spell's key in byte form, as two big-endian
// numbers. Where the heads of two spells differ, they order the spells as
// their whole keys do; spells whose heads are equal are ordered by their
// whole keys. A sort compares heads first, in small entries, and makes the
// whole keys only of spells whose heads are equal.
struct SpellKeyHead {
  std::uint64_t first = 0;  // bytes 0 to 7, byte 0 the highest
  std::uint16_t more = 0;   // bytes 8 and 9
};

// Makes the head of a spell's key for sort_key: the first ten bytes
// PutKeyBytes writes.
inline SpellKeyHead HeadOf(SpellKey spell, std::uint16_t sort_key) {
  constexpr std::size_t kHeadBytes = 10;
  std::uint8_t bytes[kHeadBytes] = {};
  std::size_t at = 0;
  if (sort_key == kSortByLevel) bytes[at++] = spell.level;
  const std::size_t name = std::min(spell.name.size(), kHeadBytes - at);
  if (name > 0) std::memcpy(bytes + at, spell.name.data(), name);
  SpellKeyHead head;
  for (std::size_t i = 0; i < 8; ++i) head.first = head.first << 8 | bytes[i];
  head.more = static_cast<std::uint16_t>(bytes[8] << 8 | bytes[9]);
  return head;
}

}  // namespace grimwell
