// ListView: a window that shows a linked list, one element per interior row,
// from the node top_ on. The list belongs to the caller; the view keeps a
// reference to it and to one of its nodes, and moves the list's cursor while
// it draws and handles keys. Never created itself: see TextViewer, ChoiceList
// and TagList.
#pragma once

#include <cstdint>

#include "base/short_string.h"
#include "lists/linked_list.h"
#include "ui/window.h"

namespace grimwell {

class ListView : public Window {
 public:
  // The virtual functions that list views add.

  // Moves top_ one node back (LineUp) or on (LineDown), when there is one.
  virtual void LineUp();
  virtual void LineDown();
  // PageUp and PageDown call LineUp or LineDown once for every interior
  // row.
  virtual void PageUp();
  virtual void PageDown();
  // Attaches the list: its cursor goes to the first element, top_ becomes
  // that node, and status_ takes the list's pending status (-2 for an empty
  // list), which the list resets.
  virtual void SetList(LinkedList* list);
  virtual LinkedList* GetList();

  // Brings a node of the list to the first interior row.
  void SetTop(ListNode* node) { top_ = node; }
  ListNode* GetTop() const { return top_; }

 protected:
  ListView(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  // Returns the number of elements the view shows at most.
  int InteriorRows() const { return y2_ - y1_ - 1; }
  // Reports whether the view may draw: only with a non-empty list, visible
  // and active.
  bool CanDraw() const;
  // Reports whether the view takes the event: a list view looks only at
  // special keys meant for it while it is visible and active.
  bool TakesEvent(const Event& ev) const;
  // Moves the view by Up, Down, PgUp or PgDn and redraws it; returns true
  // for those keys, false for any other.
  bool ScrollKey(std::uint8_t code);
  // Returns the display text of the element under the list's cursor (empty
  // when there is no list or the cursor is off it).
  ShortString CurrentDisplayText();

  LinkedList* list_ = nullptr;
  ListNode* top_ = nullptr;
};

}  // namespace grimwell
