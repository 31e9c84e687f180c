#include "catalogue/spell_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "pc/memory.h"

namespace grimwell {
namespace {

// Offsets inside an element: the tag byte, the record's 72 bytes, and the
// name length as read (only in an element of the node's own).
constexpr int kRecordAt = 1;
constexpr int kNameLengthAt = kRecordAt + kRecordNameLengthAt;  // held at most 60, see NameLength
constexpr int kNameCharsAt = kRecordAt + kRecordNameCharsAt;
constexpr int kLevelAt = kRecordAt + kRecordLevelAt;
constexpr int kTextFileAt = kRecordAt + kRecordTextFileAt;
constexpr int kTextPositionAt = kRecordAt + kRecordTextPositionAt;
constexpr int kRawLengthAt = kRecordAt + kSpellRecordSize;  // not in a borrowed element

// The name length held at most 60: a borrowed record's may not be yet.
std::uint8_t NameLength(const ListNode* node) {
  return std::min<std::uint8_t>(node->element[kNameLengthAt], kSpellNameMax);
}

std::string_view NameOf(const ListNode* node) {
  return std::string_view(reinterpret_cast<const char*>(node->element + kNameCharsAt),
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
  const int c = std::memcmp(a->element + kNameCharsAt, b->element + kNameCharsAt, std::min(la, lb));
  return c != 0 ? c : int{la} - int{lb};
}

// Compare of two spells for keys 1 and 2, as a sign.
int CompareKeys(const ListNode* a, const ListNode* b, std::uint16_t key) {
  const int level = int{a->element[kLevelAt]} - int{b->element[kLevelAt]};
  if (key == kSortByLevel) return level != 0 ? level : CompareNames(a, b);
  const int name = CompareNames(a, b);
  return name != 0 ? name : level;
}

}  // namespace

SpellList::SpellList() : TaggedList(kSpellElementSize - 1) {}

void SpellList::Add(const void* source) {
  // The payload is written straight into the new node.
  std::uint8_t* payload = AddBlank();
  if (payload == nullptr) return;
  const auto* record = static_cast<const std::uint8_t*>(source);
  std::memcpy(payload, record, kSpellRecordSize);
  payload[kRawLengthAt - 1] = record[0];
  payload[0] = std::min<std::uint8_t>(record[0], kSpellNameMax);
}

void SpellList::AddRecords(const std::uint8_t* records, std::size_t count) {
  // As many as the budget takes, taken at once; the next would be refused
  // by Add as the budget is then short of one node.
  const auto paid = static_cast<std::size_t>(PrepayNodes(static_cast<std::int64_t>(count)));
  const std::size_t added = InsertBlankElements(
      paid,
      [](std::uint8_t* element, std::size_t i, const void* context) {
        const auto* record = static_cast<const std::uint8_t*>(context) + i * kSpellRecordSize;
        element[0] = 0;  // untagged
        std::memcpy(element + 1, record, kSpellRecordSize);
        element[kRawLengthAt] = record[0];
        element[kNameLengthAt] = std::min<std::uint8_t>(record[0], kSpellNameMax);
      },
      records);
  if (added == paid && paid < count) SetStatus(ListStatus::kNoMemory);
  RefundNodes();
}

void SpellList::AddMappedRecords(std::unique_ptr<platform::MappedFile> file) {
  const std::size_t count = file->Size() / kSpellRecordSize;
  const auto paid = static_cast<std::size_t>(PrepayNodes(static_cast<std::int64_t>(count)));
  ReserveBorrowedNodes(paid);
  const std::size_t added = InsertBorrowedElements(std::move(file), paid, kSpellRecordSize);
  if (added == paid && paid < count) SetStatus(ListStatus::kNoMemory);
  RefundNodes();
}

void SpellList::AddRecord(const SpellRecord& record) {
  std::uint8_t bytes[kSpellRecordSize];
  record.ToBytes(bytes);
  Add(bytes);
}

std::uint8_t SpellList::NameLengthAsRead(const ListNode* node) {
  if (!IsBorrowed(node)) return node->element[kRawLengthAt];
  const std::uint8_t held = SpareByte(node);
  return held != 0 ? held : node->element[kNameLengthAt];
}

void SpellList::HoldNameLength(ListNode* node) {
  std::uint8_t& length = node->element[kNameLengthAt];
  if (length <= kSpellNameMax || !IsBorrowed(node)) return;
  SpareByte(node) = length;
  length = kSpellNameMax;
}

void SpellList::RecordBytesOf(const ListNode* node, std::uint8_t* out) {
  std::memcpy(out, node->element + kRecordAt, kSpellRecordSize);
  out[0] = NameLengthAsRead(node);
}

std::uint8_t SpellList::TextFileOf(const ListNode* node) {
  return node->element[kTextFileAt];
}

std::uint32_t SpellList::TextPositionOf(const ListNode* node) {
  return GetRecordU32(node->element + kTextPositionAt);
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
  out[0] = FirstByte(node);
  RecordBytesOf(node, out + 1);
}

std::uint8_t* SpellList::CurrentData() {
  if (ListNode* node = GetCursor(); node != nullptr) HoldNameLength(node);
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
  const int level = Sign(int{a->element[kLevelAt]} - int{b->element[kLevelAt]});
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
