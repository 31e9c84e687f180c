/*
 * Answers spellbook draws from an open-addressing hash table whose slots refer to names and
 * candidates by array index. Start has to come before Add, which gives a new name its slot and
 * queues candidates through next_; a draw then looks up the slot, and TakeCandidate also pops its
 * queue. After Charge is refused, Add does nothing and draws walk the lists until the next Start.
 */
#include "commands/book_lookup.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "pc/memory.h"

namespace grimwell {
namespace {

// Has to be a power of two, and stays one as Grow doubles it, because probing wraps with size - 1
// as a mask: after slot 1023 comes (1023 + 1) & 1023 = 0.
constexpr std::size_t kFirstSlots = 1024;

std::uint32_t HashOf(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
}

}  // namespace

BookLookup::~BookLookup() {
  Release();
}

void BookLookup::Start(int spell_level) {
  level_ = spell_level;
  used_ = 0;
  if (slots_.empty()) slots_.resize(kFirstSlots);
  std::fill(slots_.begin(), slots_.end(), Slot{});
  names_.clear();
  candidates_.clear();
  next_.clear();
  usable_ = true;
  Charge();
}

std::size_t BookLookup::SlotOf(std::string_view name, std::uint32_t hash) const {
  // Linear probing in a table at most half full, so an empty slot ends
  // every search.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.name_at == kNone) return at;
    if (slot.hash != hash) continue;
    const auto length = static_cast<std::uint8_t>(names_[slot.name_at]);
    if (length == name.size() &&
        std::memcmp(names_.data() + slot.name_at + 1, name.data(), length) == 0) {
      return at;
    }
  }
}

void BookLookup::Add(ListNode* spell, ListNode* candidate) {
  if (!usable_) return;
  // Growing comes before the slot is looked up, since it moves the slots and would leave the
  // reference dangling. With 1024 slots it happens once 512 names are in: 513 * 2 = 1026.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::string_view name = SpellList::NameOf(spell);
  const std::uint32_t hash = HashOf(name);
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.name_at == kNone) {
    slot.hash = hash;
    slot.name_at = static_cast<std::uint32_t>(names_.size());
    slot.first = spell;
    names_.push_back(static_cast<char>(name.size()));
    names_.insert(names_.end(), name.begin(), name.end());
    ++used_;
  }
  if (candidate != nullptr) {
    const auto at = static_cast<std::uint32_t>(candidates_.size());
    candidates_.push_back(candidate);
    next_.push_back(kNone);
    // The tail is kNone for a new name and again after TakeCandidate empties the queue, so both
    // cases set the head afresh.
    if (slot.tail == kNone) {
      slot.head = at;
    } else {
      next_[slot.tail] = at;
    }
    slot.tail = at;
  }
  // Comes last because a refusal empties slots_, after which slot must not be touched.
  Charge();
}

void BookLookup::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.name_at == kNone) continue;
    // The names in the table all differ, so the kept hash is enough to place a slot.
    std::size_t at = slot.hash & mask;
    while (slots_[at].name_at != kNone) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

bool BookLookup::Answers(const ListNode* drawn) const {
  return usable_ && SpellList::LevelOf(drawn) == level_;
}

std::size_t BookLookup::SlotOf(const ListNode* drawn) const {
  const std::string_view name = SpellList::NameOf(drawn);
  return SlotOf(name, HashOf(name));
}

void BookLookup::FindInCatalogue(SpellList& catalogue, const ListNode* drawn) const {
  if (!Answers(drawn)) {
    catalogue.FindEqual(drawn);
    return;
  }
  // Every spell of the level is in the lookup; a name it does not have
  // leaves the cursor off the list, as FindEqual does.
  catalogue.SetCursor(slots_[SlotOf(drawn)].first);
}

void BookLookup::TakeCandidate(SpellList& candidates, const ListNode* drawn) {
  if (!Answers(drawn)) {
    candidates.FindEqual(drawn);
    return;
  }
  Slot& slot = slots_[SlotOf(drawn)];
  if (slot.head == kNone) {
    candidates.SetCursor(nullptr);
    return;
  }
  candidates.SetCursor(candidates_[slot.head]);
  slot.head = next_[slot.head];
  if (slot.head == kNone) slot.tail = kNone;
}

void BookLookup::Charge() {
  const auto held = static_cast<std::int64_t>(slots_.capacity() * sizeof(Slot) + names_.capacity() +
                                              candidates_.capacity() * sizeof(void*) +
                                              next_.capacity() * sizeof(std::uint32_t));
  // Capacities are counted, not sizes, so a cleared vector stays charged. Holding 1500 bytes with
  // 1000 charged takes 500 more.
  if (held <= charged_) return;
  if (pc::TheMemory().Take(held - charged_)) {
    charged_ = held;
    return;
  }
  usable_ = false;
  Release();
}

void BookLookup::Release() {
  pc::TheMemory().Give(charged_);
  charged_ = 0;
  slots_ = {};
  names_ = {};
  candidates_ = {};
  next_ = {};
  used_ = 0;
}

}  // namespace grimwell
