// TaggedList: fixed-size elements, each a tag byte (0 untagged, 1 tagged)
// followed by the payload. A borrowed element's tag is kept in its node
// (LinkedList::FirstByte), never in the file it borrows from.
#pragma once

#include <cstdint>

#include "lists/linked_list.h"

namespace grimwell {

class TaggedList : public LinkedList {
 public:
  explicit TaggedList(std::uint16_t payload_size);  // Init

  // Copies payload_size bytes from source; the new element is untagged.
  void Add(const void* source) override;
  std::uint8_t* CurrentData() override;  // the current payload (element + 1)
  std::uint8_t* CurrentText() override;  // the current payload (element + 1)
  bool IsTagged() override;
  void ToggleTag() override;
  void SetTag() override;
  void ClearTag() override;

  // How many elements are tagged.
  std::int32_t CountTagged() const;

  // Deletes every element whose tag byte equals tag.
  void DeleteWhereTag(std::uint8_t tag);

 protected:
  // Add for a descendant that writes the payload itself: the checks of Add,
  // then a new untagged element, current; its payload (ElementSize - 1
  // bytes to fill at once), or null when memory is refused (status -1).
  std::uint8_t* AddBlank();
};

}  // namespace grimwell
