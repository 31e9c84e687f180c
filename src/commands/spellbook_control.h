// The spellbook generator (Tools, "~Write book"): draws a random spellbook
// for a caster of a given level, Intelligence and, optionally, specialist
// school, spell level by spell level, and tags the spells drawn. The book is
// the set of tagged spells: the generation clears every tag before it draws.
#pragma once

#include <array>
#include <cstdint>

#include "catalogue/spell_list.h"
#include "catalogue/spell_record.h"
#include "commands/book_lookup.h"

namespace grimwell {

inline constexpr int kMaxCasterLevel = 32;
inline constexpr int kMinIntelligence = 9;
inline constexpr int kMaxIntelligence = 25;
inline constexpr int kMaxSpellLevel = 10;

// School masks of the draws; a spell qualifies for a mask when its schools
// and the mask have a bit in common.
inline constexpr std::uint32_t kDivinationMask = 0x400;  // DIVINATION
inline constexpr std::uint32_t kAnySchoolMask = 0xFFFF;  // schools 0..15

// The learn percentage of an Intelligence of 9 to 25.
extern const std::array<std::uint8_t, kMaxIntelligence - kMinIntelligence + 1> kLearnPercent;

// The spells of each spell level 0..10 for caster levels 1..32 (row 0 is
// caster level 1); a row ends at its first 0.
extern const std::array<std::array<std::uint8_t, kMaxSpellLevel + 1>, kMaxCasterLevel>
    kSpellsPerLevel;

struct SpecialistKind {
  const char* name;  // at most 20 characters, shown as stored
  SchoolSet own;
  SchoolSet opposition;
};
extern const std::array<SpecialistKind, 11> kSpecialistTable;

// Returns the nearest integer to x; an exact half goes to the even
// neighbour.
int RoundHalfEven(double x);

// Runs the spellbook command: the tag warning, the caster's level and
// Intelligence (asked again while out of range), then the specialist
// question and the book. Every cancel ends in "Option canceled!" with the
// tags as they were. Returns false when a box cannot be shown or the
// generation fails. magic_rate is SPELL.INI's MAGICRATE.
[[nodiscard]] bool WriteBookControl(SpellList& catalogue, int magic_rate);

// Draws the book of a general caster, tagging its spells: for each spell
// level, a divination draw (levels 0 to 4 only) and a draw from any school.
// magic_rate scales the random factor (kept within 100 to 1000). A caster
// level or Intelligence out of range draws nothing. Returns false when the
// book cannot be drawn (too little memory, a list that reports a status).
[[nodiscard]] bool GeneralBook(SpellList& catalogue, int caster_level, int intelligence,
                               int magic_rate);
// Draws the book of a specialist chosen in the specialist dialog (Esc:
// "Option canceled!", nothing changes): a divination draw (levels 0 to 4),
// a draw of spells with a school outside the opposition schools, and one of
// the own schools. Returns false as GeneralBook does, and when the dialog
// cannot be made.
[[nodiscard]] bool SpecialistBook(SpellList& catalogue, int caster_level, int intelligence,
                                  int magic_rate);

// How the dialog of the specialist kinds ended: a kind chosen (own and
// opposition are its schools), Esc (both 0), or no dialog (too little
// memory, a list that refuses a name).
struct SpecialistChoice {
  enum class End { kChosen, kCancelled, kNotShown };
  End end = End::kNotShown;
  SchoolSet own = 0;
  SchoolSet opposition = 0;
};
[[nodiscard]] SpecialistChoice ChooseSpecialist();

// Empties candidates and fills it with copies of the catalogue's spells of
// the spell level that have a school among 0..15, and starts lookup afresh
// with every spell of the level; false as CopyMatching.
[[nodiscard]] bool CollectCandidates(SpellList& catalogue, SpellList& candidates, int spell_level,
                                     BookLookup& lookup);

// Appends to destination, untagged and in source order, a copy of every
// spell of source of the spell level whose schools meet the mask, and adds
// to lookup (when given) every spell of the level with its copy, or none;
// false when either list reports a status.
[[nodiscard]] bool CopyMatching(SpellList& source, SpellList& destination, int spell_level,
                                std::uint32_t mask, BookLookup* lookup = nullptr);

// Draws up to count spells at random among the candidates of the spell level
// that meet the mask; each one drawn leaves the candidates (the first with
// its level and name) and tags the first spell of the catalogue with its
// level and name, both found through lookup, which CollectCandidates made
// for the level. False when there is too little memory or a list reports a
// status.
[[nodiscard]] bool PickSpells(SpellList& candidates, SpellList& catalogue, BookLookup& lookup,
                              int spell_level, std::uint32_t mask, int count);

}  // namespace grimwell
