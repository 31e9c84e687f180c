// StringList: a list of ShortStrings, each node sized to its own string.
#pragma once

#include "base/short_string.h"
#include "lists/linked_list.h"

namespace grimwell {

class StringList : public LinkedList {
 public:
  // Makes an empty list.
  StringList();

  // Adds a copy of source after the cursor and makes it current. source is
  // a stored ShortString: its length byte, then its characters.
  void Add(const void* source) override;
  void DeleteCurrent() override;
  std::uint8_t* CurrentText() override;  // the current stored string

  void AddString(const ShortString& s);
  // Returns the current string (empty when the cursor is off the list,
  // which also sets the status as CurrentText does).
  ShortString CurrentString();
};

}  // namespace grimwell
