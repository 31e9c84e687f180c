// SpellList: the catalogue in memory, a TaggedList whose payload is a spell
// record, sorted in the order of spell_order.h (key 1: level then name;
// key 2: name then level).
//
// Each spell is a node (ListNode) and its record's 72 bytes:
//   the node     the tag (0 untagged, 1 tagged), the record's name length
//                exactly as read (extra) and a copy of its level (key)
//   the record   the 72 bytes as read, except the name length, which is held
//                at most 60 there; in the block of an index file read whole
//                (AddBlockRecords), or in memory of the list's own for a
//                spell added by itself
// A record whose name-length byte is above 60 thus shows, compares and is
// searched as its first 60 characters, and CurrentText/CurrentData/
// CurrentRecord always point at a ShortString of at most 60 characters that
// lies inside the record; saving writes the 72 bytes back with the length
// byte as read, so every record leaves the list exactly as it came in.
// ElementSize is 74 (the tag, the record, the name length as read), and
// each spell takes NodeBudget(74) = 90 bytes of the memory budget.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalogue/spell_order.h"
#include "catalogue/spell_record.h"
#include "lists/tagged_list.h"
#include "platform/file_block.h"

namespace grimwell {

inline constexpr std::uint16_t kSpellElementSize = kSpellRecordSize + 2;

class SpellList : public TaggedList {
 public:
  // Makes an empty catalogue.
  SpellList();

  // Adds the record whose 72 bytes in file form source holds; the new
  // element is untagged and becomes current.
  void Add(const void* source) override;
  // Copies 73 bytes: the tag, then the 72 record bytes as they were added.
  void CopyCurrent(void* destination) override;
  // Compares two spells by CompareSpells (spell_order.h) for keys 1 and 2;
  // 32767 for any other key, and with status -1 on an empty list.
  std::int16_t Compare(const ListNode* a, const ListNode* b, std::uint16_t key) override;
  // Returns the address of the current record's bytes (name length held at
  // most 60); null and status -2 when the cursor is off the list.
  std::uint8_t* CurrentData() override;
  std::uint8_t* CurrentText() override;
  virtual std::uint8_t* CurrentRecord();

  void AddRecord(const SpellRecord& record);
  // Adds count records in file form, one after another in records, with
  // the memory budget of their nodes taken at once: the list ends as count
  // calls of Add leave it (up to the first refused, and its status).
  void AddRecords(const std::uint8_t* records, std::size_t count);
  // Returns how many of count spells the memory budget has room for now.
  std::size_t SpellsThatFit(std::size_t count) const;
  // Adds count records as AddRecords does, of which the block holds the
  // whole ones it has (a short last one is left out) and which stay there:
  // the list takes the block over. When the budget has room for fewer than
  // count and the block holds them all, the rest are refused as memory
  // (status -1).
  void AddBlockRecords(platform::FileBlock block, std::size_t count);
  // Reserves room for count more spells in one allocation (a hint).
  void Reserve(std::size_t count) { ReserveNodes(count); }
  // Returns the current record as it was added (name length as read); a
  // blank record and status -2 when the cursor is off the list.
  SpellRecord CurrentSpell();
  // Returns the record held by a node of any SpellList, as it was added.
  static SpellRecord RecordOf(const ListNode* node);
  // Copies the 72 record bytes of a node, as they were added, to out.
  static void RecordBytesOf(const ListNode* node, std::uint8_t* out);
  // Returns a node's record's name as the list shows it (at most 60
  // characters), in the record.
  static std::string_view NameOf(const ListNode* node);
  // LevelOf and SchoolsOf return a node's record's level (the copy the node
  // keeps) and schools.
  static std::uint8_t LevelOf(const ListNode* node);
  static SchoolSet SchoolsOf(const ListNode* node);
  // Adds a copy of the record a node of any SpellList holds, as it was
  // added.
  void AddCopy(const ListNode* node);

  // Moves the cursor to the first element with the same level and name as
  // the record held by node (a node of any SpellList); off the list when
  // there is none. An empty list only sets status -1.
  void FindEqual(const ListNode* node);

 protected:
  // Sorts by keys 1 and 2 (spell_list_sort.cpp): an array of small entries,
  // each holding the first bytes of a spell's key as the comparison sees
  // them, is sorted by them, the entries of equal first bytes then by the
  // whole key, stably, in the same order as the comparison; the records are
  // then moved to the places the spells had in memory, in their new order,
  // and the nodes are made anew in a fresh block in that order, so that a
  // walk of the sorted list reads memory forward. The entries (24 bytes a
  // spell) are taken from the memory budget for the time of the sort;
  // returns false when they do not fit (or for another key), and the list's
  // own merge does the sort.
  bool SortByKeys(std::uint16_t key, bool ascending) override;
};

}  // namespace grimwell
