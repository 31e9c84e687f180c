// BookLookup: the spells of one spell level by name, for the draws of a
// spellbook. A draw finds the first spell of the catalogue with the drawn
// spell's level and name, and the first candidate left with them; walking
// the lists for that costs as far as the match lies, and a sort can put it
// anywhere. The lookup is filled in the one walk of the catalogue that
// collects the level's candidates, and answers each draw without a walk,
// whatever the catalogue's order.
//
// For each name it holds the first catalogue spell of the level with it and
// the candidates with it, in candidates order; each name's bytes are copied
// once to the lookup's own store, so that telling a name again from another
// reads no earlier record. Its memory is taken from the memory budget as it
// grows; when the budget refuses, the lookup is not Usable for the level
// and the draws walk the lists (SpellList::FindEqual), with the same
// answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/spell_list.h"

namespace grimwell {

class BookLookup {
 public:
  BookLookup() = default;
  BookLookup(const BookLookup&) = delete;
  BookLookup& operator=(const BookLookup&) = delete;
  ~BookLookup();

  // Empties the lookup for the spells of spell_level.
  void Start(int spell_level);
  // Adds a spell of the level, in catalogue order; candidate is its copy
  // among the candidates, or null when it is not one.
  void Add(ListNode* spell, ListNode* candidate);
  // Reports whether the lookup holds every spell added since Start.
  bool Usable() const { return usable_; }

  // Moves the catalogue's cursor to its first spell with the level and name
  // of drawn, as catalogue.FindEqual(drawn) does.
  void FindInCatalogue(SpellList& catalogue, const ListNode* drawn) const;
  // Moves the candidates' cursor to the first candidate left with the level
  // and name of drawn, as candidates.FindEqual(drawn) does, and forgets it
  // in the lookup: the caller deletes it.
  void TakeCandidate(SpellList& candidates, const ListNode* drawn);

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t name_at = kNone;  // in names_: the length, then the bytes
    ListNode* first = nullptr;
    std::uint32_t head = kNone;  // the first candidate left, in candidates_
    std::uint32_t tail = kNone;
  };

  // Returns the slot of name: its own, or the empty one where it would go.
  std::size_t SlotOf(std::string_view name, std::uint32_t hash) const;
  std::size_t SlotOf(const ListNode* drawn) const;
  // Reports whether the lookup answers for drawn: it is Usable and drawn is
  // of its level (else the lists are walked).

  bool Answers(const ListNode* drawn) const;
  void Grow();
  // Takes from the budget what the lookup holds beyond what it has taken;
  // on a refusal, gives everything back and is no longer Usable.
  void Charge();
  void Release();

  int level_ = -1;
  bool usable_ = false;
  std::size_t used_ = 0;  // slots in use
  std::vector<Slot> slots_;
  std::vector<char> names_;
  std::vector<ListNode*> candidates_;
  std::vector<std::uint32_t> next_;  // the next candidate of the same name
  std::int64_t charged_ = 0;
};

}  // namespace grimwell
