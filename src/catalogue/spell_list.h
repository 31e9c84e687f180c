// SpellList: the catalogue in memory, a TaggedList whose payload is a spell
// record, with the two orderings of the catalogue (key 1: level then name;
// key 2: name then level).
//
// Element layout (ElementSize 74):
//   byte 0       the tag (0 untagged, 1 tagged)
//   bytes 1..72  the 72 record bytes as read, except byte 1, the name length,
//                which is held at most 60
//   byte 73      the name length exactly as read
// A record whose name-length byte is above 60 thus shows, compares and is
// searched as its first 60 characters, and CurrentText/CurrentData/
// CurrentRecord always point at a ShortString of at most 60 characters that
// lies inside the element; saving writes the 72 bytes back with the length
// byte as read, so every record leaves the list exactly as it came in.
// Each spell takes NodeBudget(74) = 90 bytes of the memory budget.
//
// The spells of a mapped index file (AddMappedRecords) borrow bytes 1..72
// from the file's mapping (BorrowedNode): the tag lies in the node, and
// byte 1 is the name length as read until the list first hands out a
// pointer to the record, which holds a length above 60 at 60 there (a write
// to the private mapping) and keeps the one read in the node's spare byte.
// Every other reader of a name holds its length at 60 itself.
#pragma once

#include <cstdint>

#include "catalogue/spell_record.h"
#include "lists/tagged_list.h"
#include "platform/mapped_file.h"

namespace grimwell {

inline constexpr std::uint16_t kSpellElementSize = kSpellRecordSize + 2;

// The sort keys of a SpellList.
inline constexpr std::uint16_t kSortByLevel = 1;  // level, then name
inline constexpr std::uint16_t kSortByName = 2;   // name, then level

class SpellList : public TaggedList {
 public:
  SpellList();  // Init

  // source holds the 72 bytes of a record in file form; the new element is
  // untagged and becomes current.
  void Add(const void* source) override;
  // Copies 73 bytes: the tag, then the 72 record bytes as they were added.
  void CopyCurrent(void* destination) override;
  std::int16_t Compare(const ListNode* a, const ListNode* b, std::uint16_t key) override;
  // The address of the current record's bytes (name length held at most 60);
  // null and status -2 when the cursor is off the list.
  std::uint8_t* CurrentData() override;
  std::uint8_t* CurrentText() override;
  virtual std::uint8_t* CurrentRecord();

  void AddRecord(const SpellRecord& record);
  // Add of count records in file form, one after another in records, with
  // the memory budget of their nodes taken at once: the list ends as count
  // calls of Add leave it (up to the first refused, and its status).
  void AddRecords(const std::uint8_t* records, std::size_t count);
  // AddRecords of the whole records of a mapped index file (a short last
  // one is left out), borrowed from the mapping, which the list then holds.
  void AddMappedRecords(std::unique_ptr<platform::MappedFile> file);
  // Room for count more spells in one allocation (a hint).
  void Reserve(std::size_t count) { ReserveNodes(count); }
  // The current record as it was added (name length as read); a blank
  // record and status -2 when the cursor is off the list.
  SpellRecord CurrentSpell();
  // The record held by a node of any SpellList, as it was added.
  static SpellRecord RecordOf(const ListNode* node);
  // The 72 record bytes of a node as they were added.
  static void RecordBytesOf(const ListNode* node, std::uint8_t* out);
  // Where the description of a node's spell lies (its record's text_file
  // and text_position), read from the node without copying the record.
  static std::uint8_t TextFileOf(const ListNode* node);
  static std::uint32_t TextPositionOf(const ListNode* node);

  // Moves the cursor to the first element with the same level and name as
  // the record held by node (a node of any SpellList); off the list when
  // there is none. An empty list only sets status -1.
  void FindEqual(const ListNode* node);

 protected:
  // Keys 1 and 2: an array of the nodes is sorted stably by the same
  // comparison and then relinks them; the elements never move. The array
  // and the sort's buffer (a pointer each per spell) are taken from the
  // memory budget for the time of the sort; when they do not fit, false,
  // and the list's own merge does the sort.
  bool SortByKeys(std::uint16_t key, bool ascending) override;

 private:
  // The name length of a node's record as it was added.
  static std::uint8_t NameLengthAsRead(const ListNode* node);
  // Before a pointer to a borrowed record is handed out: its name length
  // held at most 60 in the element.
  static void HoldNameLength(ListNode* node);
};

}  // namespace grimwell
