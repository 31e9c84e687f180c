#include "catalogue/spell_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "pc/memory.h"

namespace grimwell {
namespace {

// Makes a node's record, as read, the list's form of it: its name length is
// kept in the node as read and held at most 60 in the record, and its level
// is copied to the node.
void HoldNameLength(ListNode* node) {
  std::uint8_t& length = node->element[kRecordNameLengthAt];
  node->extra = length;
  if (length > kSpellNameMax) length = kSpellNameMax;
  node->key = node->element[kRecordLevelAt];
}

// Copies a record in file form to a node's record, as read.
void PutRecord(ListNode* node, const std::uint8_t* record) {
  std::memcpy(node->element, record, kSpellRecordSize);
  HoldNameLength(node);
}

}  // namespace

SpellList::SpellList() : TaggedList(kSpellRecordSize, 1) {}

void SpellList::Add(const void* source) {
  // The record is written straight into the new node's.
  ListNode* node = AddBlank();
  if (node == nullptr) return;
  PutRecord(node, static_cast<const std::uint8_t*>(source));
}

void SpellList::AddRecords(const std::uint8_t* records, std::size_t count) {
  // As many as the budget takes, taken at once; the next would be refused
  // by Add as the budget is then short of one node.
  const auto paid = static_cast<std::size_t>(PrepayNodes(static_cast<std::int64_t>(count)));
  const std::size_t added = InsertBlankElements(
      paid,
      [](ListNode* node, std::size_t i, const void* context) {
        PutRecord(node, static_cast<const std::uint8_t*>(context) + i * kSpellRecordSize);
      },
      records);
  if (added == paid && paid < count) SetStatus(ListStatus::kNoMemory);
  RefundNodes();
}

std::size_t SpellList::SpellsThatFit(std::size_t count) const {
  const std::int64_t room = FreeForNodes() / NodeBudget(kSpellElementSize);
  return room < 0 ? 0 : std::min(count, static_cast<std::size_t>(room));
}

void SpellList::AddBlockRecords(platform::FileBlock block, std::size_t count) {
  const auto paid = static_cast<std::size_t>(PrepayNodes(static_cast<std::int64_t>(count)));
  const std::size_t held = std::min(paid, block.Size() / kSpellRecordSize);
  const std::size_t added = InsertBlockElements(
      std::move(block), held, kSpellRecordSize,
      [](ListNode* node, std::size_t, const void*) { HoldNameLength(node); }, nullptr);
  if (added == paid && paid < count) SetStatus(ListStatus::kNoMemory);
  RefundNodes();
}

void SpellList::AddRecord(const SpellRecord& record) {
  std::uint8_t bytes[kSpellRecordSize];
  record.ToBytes(bytes);
  Add(bytes);
}

void SpellList::RecordBytesOf(const ListNode* node, std::uint8_t* out) {
  std::memcpy(out, node->element, kSpellRecordSize);
  out[kRecordNameLengthAt] = node->extra;
}

std::string_view SpellList::NameOf(const ListNode* node) {
  return KeyOfRecordBytes(node->element).name;
}

SpellRecord SpellList::RecordOf(const ListNode* node) {
  std::uint8_t bytes[kSpellRecordSize];
  RecordBytesOf(node, bytes);
  return SpellRecord::FromBytes(bytes);
}

void SpellList::CopyCurrent(void* destination) {
  const ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoCurrent);
    return;
  }
  auto* out = static_cast<std::uint8_t*>(destination);
  out[0] = node->tag;
  RecordBytesOf(node, out + 1);
}

std::uint8_t* SpellList::CurrentData() {
  return TaggedList::CurrentData();
}

std::uint8_t* SpellList::CurrentText() {
  return SpellList::CurrentData();
}

std::uint8_t* SpellList::CurrentRecord() {
  return CurrentData();
}

SpellRecord SpellList::CurrentSpell() {
  const ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoCurrent);
    return SpellRecord();
  }
  return RecordOf(node);
}

std::int16_t SpellList::Compare(const ListNode* a, const ListNode* b, std::uint16_t key) {
  if (GetCount() == 0) {
    SetStatus(ListStatus::kNoMemory);
    return 32767;
  }
  if (key != kSortByLevel && key != kSortByName) return 32767;
  return static_cast<std::int16_t>(
      CompareSpells(KeyOfRecordBytes(a->element), KeyOfRecordBytes(b->element), key));
}

void SpellList::FindEqual(const ListNode* node) {
  if (GetCount() == 0) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  // Compare with key 1 is 0 exactly when the levels, the name lengths and
  // the names' bytes are the same; the walk looks at them in that order,
  // the level in the node, so that it reads the records of that level only.
  const std::uint8_t* want = node->element;
  const std::uint8_t level = want[kRecordLevelAt];
  const std::uint8_t length = want[kRecordNameLengthAt];
  GoFirst();
  ListNode* at = GetCursor();
  while (at != nullptr) {
    if (at->key == level) {
      const std::uint8_t* record = at->element;
      if (record[kRecordNameLengthAt] == length &&
          std::memcmp(record + kRecordNameCharsAt, want + kRecordNameCharsAt, length) == 0) {
        break;
      }
    }
    at = at->next;
  }
  SetCursor(at);
}

std::uint8_t SpellList::LevelOf(const ListNode* node) {
  return node->key;
}

SchoolSet SpellList::SchoolsOf(const ListNode* node) {
  return GetRecordU32(node->element + kRecordSchoolsAt);
}

void SpellList::AddCopy(const ListNode* node) {
  std::uint8_t bytes[kSpellRecordSize];
  RecordBytesOf(node, bytes);
  Add(bytes);
}

}  // namespace grimwell
