#include "lists/tagged_list.h"

#include "pc/memory.h"

namespace grimwell {

TaggedList::TaggedList(std::uint16_t payload_size)
    : LinkedList(static_cast<std::uint16_t>(payload_size + 1u)) {}

void TaggedList::Add(const void* source) {
  // The element is built in the node itself (tag 0, then the payload), so the
  // check before a temporary copy reduces to the node's own check; both are kept.
  if (FreeForNodes() < GetElementSize()) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  InsertTaggedElement(0, source);
}

std::uint8_t* TaggedList::AddBlank() {
  if (FreeForNodes() < GetElementSize()) {
    SetStatus(ListStatus::kNoMemory);
    return nullptr;
  }
  std::uint8_t* element = InsertBlankElement();
  if (element == nullptr) return nullptr;
  element[0] = 0;
  return element + 1;
}

std::uint8_t* TaggedList::CurrentData() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoCurrent);
    return nullptr;
  }
  return node->element + 1;
}

std::uint8_t* TaggedList::CurrentText() {
  return TaggedList::CurrentData();
}

bool TaggedList::IsTagged() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return false;
  }
  return FirstByte(node) != 0;
}

void TaggedList::ToggleTag() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  std::uint8_t& tag = FirstByte(node);
  tag = tag == 0 ? 1 : 0;
}

void TaggedList::SetTag() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  FirstByte(node) = 1;
}

void TaggedList::ClearTag() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  FirstByte(node) = 0;
}

std::int32_t TaggedList::CountTagged() const {
  std::int32_t count = 0;
  for (const ListNode* node = GetHead(); node != nullptr; node = node->next) {
    if (FirstByte(node) != 0) ++count;
  }
  return count;
}

void TaggedList::DeleteWhereTag(std::uint8_t tag) {
  GoFirst();
  if (PeekStatus() != ListStatus::kOk) return;
  while (!AtEnd() && PeekStatus() == ListStatus::kOk) {
    if (FirstByte(GetCursor()) == tag) {
      DeleteCurrent();
    } else {
      GoNext();
    }
  }
  if (!AtEnd()) GoFirst();
}

}  // namespace grimwell
