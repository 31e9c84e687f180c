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
  // LineUp / LineDown once for every interior row.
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

  // Number of elements the view shows at most.
  int InteriorRows() const { return y2_ - y1_ - 1; }
  // A list view draws only with a non-empty list, visible and active.
  bool CanDraw() const;
  // A list view looks only at special keys meant for it while it is visible
  // and active.
  bool TakesEvent(const Event& ev) const;
  // Up, Down, PgUp and PgDn move the view and redraw it; true for those.
  bool ScrollKey(std::uint8_t code);
  // The display text of the element under the list's cursor (empty when the
  // cursor is off the list).
  ShortString CurrentDisplayText();

  LinkedList* list_ = nullptr;
  ListNode* top_ = nullptr;
};

}  // namespace grimwell
