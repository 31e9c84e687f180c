// TaggedList: fixed-size elements, each a tag byte (0 untagged, 1 tagged)
// followed by the payload. The tag is kept in the element's node
// (ListNode::tag), the payload at the node's element.
#pragma once

#include <cstdint>

#include "lists/linked_list.h"

namespace grimwell {

class TaggedList : public LinkedList {
 public:
  // Makes an empty list of elements of a tag byte and payload_size bytes.
  explicit TaggedList(std::uint16_t payload_size);

  // Copies payload_size bytes from source; the new element is untagged.
  void Add(const void* source) override;
  // Copies the current element to destination: the tag, then the payload;
  // sets status -2 when the cursor is off the list.
  void CopyCurrent(void* destination) override;
  std::uint8_t* CurrentData() override;  // the current payload (element + 1)
  std::uint8_t* CurrentText() override;  // the current payload (element + 1)
  bool IsTagged() override;
  void ToggleTag() override;
  void SetTag() override;
  void ClearTag() override;

  // Returns how many elements are tagged.
  std::int32_t CountTagged() const;

  // Deletes every element whose tag byte equals tag.
  void DeleteWhereTag(std::uint8_t tag);

 protected:
  // Makes an empty list for a derived class whose element is the tag, the
  // payload and one byte more that the node holds (ListNode::extra), after
  // the tag.
  TaggedList(std::uint16_t payload_size, std::uint16_t extra_size);
  // Does what Add does, for a derived class that writes the payload itself:
  // makes the checks of Add, then a new untagged element, current; returns
  // its node, whose payload (at element) the caller fills at once, or null
  // when memory is refused (status -1).
  ListNode* AddBlank();
};

}  // namespace grimwell
