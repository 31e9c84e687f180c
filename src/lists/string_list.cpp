#include "lists/string_list.h"

#include <cstring>

namespace grimwell {

StringList::StringList() : LinkedList(0) {
  SizeNodesByLengthByte();
}

void StringList::Add(const void* source) {
  const auto* bytes = static_cast<const std::uint8_t*>(source);
  SetElementSize(static_cast<std::uint16_t>(bytes[0] + 1u));
  InsertElement(source);
}

void StringList::DeleteCurrent() {
  if (ListNode* node = GetCursor())
    SetElementSize(static_cast<std::uint16_t>(node->element[0] + 1u));
  LinkedList::DeleteCurrent();
}

std::uint8_t* StringList::CurrentText() {
  ListNode* node = GetCursor();
  if (node == nullptr) {
    SetStatus(ListStatus::kNoCurrent);
    return nullptr;
  }
  return node->element;
}

void StringList::AddString(const ShortString& s) {
  // As Add of the stored form, written straight into the new node.
  const auto length = static_cast<std::uint8_t>(s.size());
  SetElementSize(static_cast<std::uint16_t>(length + 1u));
  ListNode* node = InsertBlankElement();
  if (node == nullptr) return;
  std::uint8_t* element = node->element;
  element[0] = length;
  // memmove: see ShortString; a memcpy of this length is slow to start.
  if (length != 0) std::memmove(element + 1, s.data(), length);
}

ShortString StringList::CurrentString() {
  const std::uint8_t* text = CurrentText();
  if (text == nullptr) return ShortString();
  return ShortString::FromBytes(text);
}

}  // namespace grimwell
