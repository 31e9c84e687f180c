#include "catalogue/spell_list.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace grimwell {
namespace {

// Offsets inside an element.
constexpr int kNameLengthAt = 1;  // held at most 60
constexpr int kNameCharsAt = 2;
constexpr int kLevelAt = 1 + 61;
constexpr int kRawLengthAt = 1 + kSpellRecordSize;

std::string_view NameOf(const ListNode* node) {
  return std::string_view(reinterpret_cast<const char*>(node->Element + kNameCharsAt),
                          node->Element[kNameLengthAt]);
}

std::int16_t Sign(int c) {
  return static_cast<std::int16_t>(c > 0 ? 1 : (c < 0 ? -1 : 0));
}

}  // namespace

SpellList::SpellList() : TaggedList(kSpellElementSize - 1) {}

void SpellList::Add(const void* source) {
  std::uint8_t payload[kSpellElementSize - 1];
  std::memcpy(payload, source, kSpellRecordSize);
  payload[kRawLengthAt - 1] = payload[0];
  payload[0] = std::min<std::uint8_t>(payload[0], kSpellNameMax);
  TaggedList::Add(payload);
}

void SpellList::AddRecord(const SpellRecord& record) {
  std::uint8_t bytes[kSpellRecordSize];
  record.ToBytes(bytes);
  Add(bytes);
}

void SpellList::RecordBytesOf(const ListNode* node, std::uint8_t* out) {
  std::memcpy(out, node->Element + 1, kSpellRecordSize);
  out[0] = node->Element[kRawLengthAt];
}

SpellRecord SpellList::RecordOf(const ListNode* node) {
  std::uint8_t bytes[kSpellRecordSize];
  RecordBytesOf(node, bytes);
  return SpellRecord::FromBytes(bytes);
}

void SpellList::CopyCurrent(void* destination) {
  const ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(kListNoCurrent);
    return;
  }
  auto* out = static_cast<std::uint8_t*>(destination);
  out[0] = node->Element[0];
  RecordBytesOf(node, out + 1);
}

std::uint8_t* SpellList::CurrentText() {
  return TaggedList::CurrentData();
}

std::uint8_t* SpellList::CurrentRecord() {
  if (GetCursor() == nullptr) {
    SetStatus(kListNoCurrent);
    return nullptr;
  }
  return CurrentData();
}

SpellRecord SpellList::CurrentSpell() {
  const ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(kListNoCurrent);
    return SpellRecord();
  }
  return RecordOf(node);
}

std::int16_t SpellList::Compare(const ListNode* a, const ListNode* b, std::uint16_t key) {
  if (GetCount() == 0) {
    SetStatus(kListNoMemory);
    return 32767;
  }
  const int level = Sign(int{a->Element[kLevelAt]} - int{b->Element[kLevelAt]});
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

void SpellList::FindEqual(const ListNode* node) {
  if (GetCount() == 0) {
    SetStatus(kListNoMemory);
    return;
  }
  GoFirst();
  while (!AtEnd() && Compare(GetCursor(), node, kSortByLevel) != 0) GoNext();
}

}  // namespace grimwell
