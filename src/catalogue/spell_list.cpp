#include "catalogue/spell_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "platform/memory.h"

namespace grimwell {
namespace {

// The name length held at most 60 in the record.
std::uint8_t NameLength(const ListNode* node) {
  return node->element[kRecordNameLengthAt];
}

std::string_view NameOf(const ListNode* node) {
  return std::string_view(reinterpret_cast<const char*>(node->element + kRecordNameCharsAt),
                          NameLength(node));
}

std::int16_t Sign(int c) {
  return static_cast<std::int16_t>(c > 0 ? 1 : (c < 0 ? -1 : 0));
}

// CompareShortBytes on the names of two elements: unsigned bytes over the
// common length, then the shorter first.
int CompareNames(const ListNode* a, const ListNode* b) {
  const std::uint8_t la = NameLength(a);
  const std::uint8_t lb = NameLength(b);
  const int c = std::memcmp(a->element + kRecordNameCharsAt, b->element + kRecordNameCharsAt,
                            std::min(la, lb));
  return c != 0 ? c : int{la} - int{lb};
}

// Compare of two spells for keys 1 and 2, as a sign.
int CompareKeys(const ListNode* a, const ListNode* b, std::uint16_t key) {
  const int level = int{a->element[kRecordLevelAt]} - int{b->element[kRecordLevelAt]};
  if (key == kSortByLevel) return level != 0 ? level : CompareNames(a, b);
  const int name = CompareNames(a, b);
  return name != 0 ? name : level;
}

// A node's record as read: its name length is kept in the node as read and
// held at most 60 in the record.
void HoldNameLength(ListNode* node) {
  std::uint8_t& length = node->element[kRecordNameLengthAt];
  node->extra = length;
  if (length > kSpellNameMax) length = kSpellNameMax;
}

// A record in file form copied to a node's record, as read.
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

std::uint8_t SpellList::TextFileOf(const ListNode* node) {
  return node->element[kRecordTextFileAt];
}

std::uint32_t SpellList::TextPositionOf(const ListNode* node) {
  return GetRecordU32(node->element + kRecordTextPositionAt);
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
  const int level = Sign(int{a->element[kRecordLevelAt]} - int{b->element[kRecordLevelAt]});
  switch (key) {
    case kSortByLevel:
      return Sign(level != 0 ? level : CompareShortBytes(NameOf(a), NameOf(b)));
    case kSortByName: {
      const int name = CompareShortBytes(NameOf(a), NameOf(b));
      return Sign(name != 0 ? name : level);
    }
    default:
      return 32767;
  }
}

bool SpellList::SortByKeys(std::uint16_t key, bool ascending) {
  if (key != kSortByLevel && key != kSortByName) return false;
  const auto n = static_cast<std::size_t>(GetCount());
  // The node pointers, and as many again for the buffer of the stable sort.
  const auto bytes = static_cast<std::int64_t>(2 * n * sizeof(ListNode*));
  auto& memory = platform::TheMemory();
  if (memory.LargestFreeBlock() < bytes || !memory.Take(bytes)) return false;
  std::unique_ptr<ListNode*[]> nodes(new (std::nothrow) ListNode*[n]);
  if (!nodes) {
    memory.Give(bytes);
    return false;
  }
  std::size_t i = 0;
  for (ListNode* node = GetHead(); node != nullptr; node = node->next, ++i) nodes[i] = node;
  if (ascending) {
    std::stable_sort(nodes.get(), nodes.get() + n, [key](const ListNode* a, const ListNode* b) {
      return CompareKeys(a, b, key) < 0;
    });
  } else {
    std::stable_sort(nodes.get(), nodes.get() + n, [key](const ListNode* a, const ListNode* b) {
      return CompareKeys(a, b, key) > 0;
    });
  }
  ListNode* previous = nullptr;
  for (i = 0; i < n; ++i) {
    ListNode* node = nodes[i];
    node->prev = previous;
    node->next = i + 1 < n ? nodes[i + 1] : nullptr;
    previous = node;
  }
  SetHead(nodes[0]);
  KeepOrder(std::move(nodes));
  memory.Give(bytes);
  return true;
}

void SpellList::FindEqual(const ListNode* node) {
  if (GetCount() == 0) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  GoFirst();
  while (!AtEnd() && Compare(GetCursor(), node, kSortByLevel) != 0) GoNext();
}

}  // namespace grimwell
