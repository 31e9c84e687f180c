/*
 * Keeps each element's tag in its node beside the payload and joins the two only when an element
 * is copied out. Additions compare free memory with the element size before making a node. The tag
 * calls act on the element at the cursor and set a status when there is none.
 */
#include "lists/tagged_list.h"

#include <cstring>

#include "pc/memory.h"

namespace grimwell {

// The element size counts the tag, so a payload of 10 bytes makes elements of 11.
TaggedList::TaggedList(std::uint16_t payload_size)
    : LinkedList(static_cast<std::uint16_t>(payload_size + 1u), 1) {}

TaggedList::TaggedList(std::uint16_t payload_size, std::uint16_t extra_size)
    : LinkedList(static_cast<std::uint16_t>(payload_size + 1u + extra_size), 2) {}

void TaggedList::Add(const void* source) {
  // The element is built in place (tag 0, then the payload), so the check
  // before a temporary copy reduces to the node's own check; both are kept.
  if (FreeForNodes() < GetElementSize()) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  InsertTaggedElement(0, source);
}

ListNode* TaggedList::AddBlank() {
  if (FreeForNodes() < GetElementSize()) {
    SetStatus(ListStatus::kNoMemory);
    return nullptr;
  }
  return InsertBlankElement();
}

void TaggedList::CopyCurrent(void* destination) {
  const ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoCurrent);
    return;
  }
  auto* out = static_cast<std::uint8_t*>(destination);
  out[0] = node->tag;
  // destination needs room for StoredSize() + 1 bytes; without a payload only the tag is written.
  if (StoredSize() != 0) std::memcpy(out + 1, node->element, StoredSize());
}

std::uint8_t* TaggedList::CurrentData() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoCurrent);
    return nullptr;
  }
  return node->element;
}

std::uint8_t* TaggedList::CurrentText() {
  // The qualified call is not virtual, so overriding CurrentData in a derived class leaves this
  // result unchanged.
  return TaggedList::CurrentData();
}

bool TaggedList::IsTagged() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return false;
  }
  return node->tag != 0;
}

void TaggedList::ToggleTag() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  node->tag = node->tag == 0 ? 1 : 0;
}

void TaggedList::SetTag() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  node->tag = 1;
}

void TaggedList::ClearTag() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoMemory);
    return;
  }
  node->tag = 0;
}

// Walks the nodes themselves, so the cursor stays where it was; any nonzero tag counts.
std::int32_t TaggedList::CountTagged() const {
  std::int32_t count = 0;
  for (const ListNode* node = GetHead(); node != nullptr; node = node->next) {
    if (node->tag != 0) ++count;
  }
  return count;
}

void TaggedList::DeleteWhereTag(std::uint8_t tag) {
  GoFirst();
  if (PeekStatus() != ListStatus::kOk) return;
  while (!AtEnd() && PeekStatus() == ListStatus::kOk) {
    if (GetCursor()->tag == tag) {
      DeleteCurrent();
    } else {
      // Steps only past kept elements; after a deletion the loop relies on DeleteCurrent having
      // moved the cursor to the following one.
      GoNext();
    }
  }
  if (!AtEnd()) GoFirst();
}

}  // namespace grimwell
