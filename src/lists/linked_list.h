// LinkedList: the doubly linked list with a built-in cursor that holds every
// collection of the system. Elements are copied in as raw bytes and owned by
// the list: each in memory the list cuts for it, or (a derived class's choice)
// in a block of a file's bytes that the list has taken over. Failures are
// reported through a sticky status word.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lists/node_pool.h"
#include "platform/file_block.h"

namespace grimwell {

// Status codes of a list.
enum class ListStatus : std::int16_t {
  kOk = 0,
  kNoMemory = -1,   // also: no current element for a tag operation
  kNoCurrent = -2,  // no current element, or empty list
};

// One node per element, the same for every list: its links, where its
// element's bytes lie, and the bytes of the element that the node holds
// itself (a TaggedList's tag, and a derived class's extra byte; see
// LinkedList's node_bytes).
struct ListNode {
  ListNode* prev = nullptr;
  ListNode* next = nullptr;
  std::uint8_t* element = nullptr;  // the element's bytes but those held here
  std::uint8_t tag = 0;             // a TaggedList's tag
  std::uint8_t extra = 0;           // a derived class's byte of the element
  // A derived class's copy of a byte of the element's that a walk looks at
  // before the element itself (SpellList: the level), in room the node has
  // anyway.
  std::uint8_t key = 0;
};

// Returns the bytes of the memory budget one node of an element of the
// given size takes (and gives back when it is freed): the element plus a
// margin of 16, wherever the element's bytes lie.
inline constexpr std::int64_t NodeBudget(std::uint16_t element_size) {
  return std::int64_t{element_size} + 16;
}

// Bytes of free memory that making a list object itself takes, before any
// of its nodes: where a list is made only if that much is free.
inline constexpr std::int64_t kListObjectMemory = 18;

class LinkedList {
 public:
  // Makes an empty list of elements of element_size bytes, of which the
  // node holds node_bytes itself (0, 1: the tag, or 2: the tag and extra)
  // and the rest lie at the node's element, in memory of the list's own.
  explicit LinkedList(std::uint16_t element_size, std::uint16_t node_bytes = 0);
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;
  // Frees every node and element and gives back the budget still prepaid.
  virtual ~LinkedList();

  void GoFirst();
  void GoNext();
  bool AtEnd() const { return cursor_ == nullptr; }
  std::int32_t GetCount() const { return count_; }
  ListNode* GetCursor() const { return cursor_; }
  void SetCursor(ListNode* node) { cursor_ = node; }
  ListNode* GetHead() const { return head_; }
  std::uint16_t GetElementSize() const { return element_size_; }
  // Returns the pending status and clears it.
  ListStatus ReadStatus();
  // Deletes every element and clears the status: the list is as new.
  void Clear();
  // Sorts the list stably by the virtual Compare, never copying elements;
  // the cursor stays on the same element. An empty list sets status -2. A
  // derived class's SortByKeys is tried first, and may lay the nodes out
  // anew (the node pointers held before are then no longer valid, the
  // cursor's excepted).
  void Sort(std::uint16_t key, bool ascending);

  // The virtual functions, which the lists derived from LinkedList override.

  virtual void Add(const void* source) = 0;
  virtual void DeleteCurrent();
  virtual void CopyCurrent(void* destination);
  virtual void DeleteToEnd();
  // Returns 1 when a's element sorts after b's, -1 before, 0 when equal,
  // 32767 when they cannot be compared. The base class defines none: it
  // stops the program with run-time error 0.
  virtual std::int16_t Compare(const ListNode* a, const ListNode* b, std::uint16_t key);
  virtual std::uint8_t* CurrentData();  // run-time error 149 in the base
  virtual std::uint8_t* CurrentText() = 0;
  virtual bool IsTagged();   // run-time error 149 in the base
  virtual void ToggleTag();  // run-time error 149 in the base
  virtual void SetTag();     // run-time error 149 in the base
  virtual void ClearTag();   // run-time error 149 in the base

 protected:
  // Adds a copy of element_size_ bytes right after the cursor (or as the
  // only node) and makes it current; refuses when memory is short (status
  // -1, list unchanged). On a non-empty list with the cursor off it, the new
  // node goes after the last one. The node holds the first node_bytes.
  void InsertElement(const void* source);
  // Does the same with the element made of a tag byte followed by
  // element_size_ - 1 bytes of payload.
  void InsertTaggedElement(std::uint8_t tag, const void* payload);
  // Does the same for a caller that writes the element itself, at once:
  // returns the new node (its held bytes 0), or null when memory is refused.
  ListNode* InsertBlankElement();
  // Puts the nodes in exactly the order Sort gives, by a faster way a
  // derived class may have (through SetHead and the nodes' links, or
  // RemakeNodes); returns false when it has none for this key or no memory
  // for it, and Sort then merges the nodes itself. The base class has none.
  // Called only for two elements or more.
  virtual bool SortByKeys(std::uint16_t key, bool ascending);
  // Calls InsertBlankElement count times, each new node and its element
  // then written by fill(node, i, context), in one loop; stops at the first
  // node refused. Returns how many were added.
  using FillNode = void (*)(ListNode* node, std::size_t i, const void* context);
  std::size_t InsertBlankElements(std::size_t count, FillNode fill, const void* context);
  // Does the same for count elements whose bytes (but those the nodes hold)
  // lie in the block, the i-th from byte i * stride on; the list takes the
  // block over and holds it until the last of these nodes is freed (at
  // once when none is added). The nodes are fresh ones, one after another
  // in memory. Returns how many were added.
  std::size_t InsertBlockElements(platform::FileBlock block, std::size_t count, std::size_t stride,
                                  FillNode fill, const void* context);
  // Takes the memory budget of up to count nodes of ElementSize at once, as
  // many as fit; the nodes made next take none until these are used up.
  // Returns how many were taken.
  std::int64_t PrepayNodes(std::int64_t count);
  // Gives back the budget prepaid and not used.
  void RefundNodes();
  // Returns the budget new nodes may still have: the largest free block
  // plus what is prepaid.
  std::int64_t FreeForNodes() const;
  // Reserves room for count more nodes of ElementSize in one allocation (a
  // hint).
  void ReserveNodes(std::size_t count) {
    nodes_.Reserve(count, sizeof(ListNode));
    elements_.Reserve(count, StoredSize());
  }
  // Sets the new first node, for SortByKeys once every node is relinked.
  void SetHead(ListNode* node) { head_ = node; }
  // What a node holds but its links.
  struct NodeContent {
    std::uint8_t* element = nullptr;
    std::uint8_t tag = 0;
    std::uint8_t extra = 0;
  };
  // Makes the list's count_ nodes anew, for SortByKeys: one after another
  // in a fresh block, the k-th holding content(k, context) and linked after
  // the (k-1)-th; the old nodes' memory is given back first (every pointer
  // to an old node is then invalid). Where the block cannot be had, the
  // k-th node in list order takes the k-th content instead. The cursor
  // goes to the node at position cursor (off the list for count_ or more).
  using ContentAt = NodeContent (*)(std::size_t k, const void* context);
  void RemakeNodes(ContentAt content, const void* context, std::size_t cursor);
  void SetStatus(ListStatus s) { status_ = s; }
  ListStatus PeekStatus() const { return status_; }
  void SetElementSize(std::uint16_t size) { element_size_ = size; }
  // Sizes each node by its first byte, for lists whose elements are
  // ShortStrings: each node then holds its string's length + 1 bytes,
  // whatever ElementSize says at the time.
  void SizeNodesByLengthByte() { sized_by_length_byte_ = true; }
  // Returns the size in bytes of the node's element, those the node holds
  // included.
  std::uint16_t NodeSize(const ListNode* node) const {
    return sized_by_length_byte_ ? static_cast<std::uint16_t>(node->element[0] + 1u)
                                 : element_size_;
  }
  // Returns how many bytes of an element of ElementSize lie at its node's
  // element (those the node does not hold).
  std::uint16_t StoredSize() const {
    return static_cast<std::uint16_t>(element_size_ > node_bytes_ ? element_size_ - node_bytes_
                                                                  : 0);
  }

 private:
  bool Precedes(const ListNode* a, const ListNode* b, std::uint16_t key, bool ascending);
  // Returns a node, not yet linked, with the budget of an element of
  // element_size_ taken (a fresh one, see NodePool::TakeFresh, when asked);
  // null when memory is refused (status then -1).
  ListNode* TakeNode(bool fresh);
  // Returns a node from TakeNode with the memory for the stored bytes of an
  // element of element_size_ cut for it; null when memory is refused
  // (status then -1).
  ListNode* NewNode();
  void LinkAfterCursor(ListNode* node);
  void FreeNode(ListNode* node);
  // Gives the memory of an element's stored bytes back where it came from:
  // the element pool, or the block it lies in, which goes with its last
  // element.
  void FreeElement(std::uint8_t* element, std::uint16_t stored);
  // Rewinds the pools once the list is empty, so that they are cut again
  // from the start.
  void RewindIfEmpty();
  // Sorts the n nodes chained through next from first (prev links are
  // ignored and fixed afterwards by Sort); returns the new first node.
  ListNode* MergeSort(ListNode* first, std::int32_t n, std::uint16_t key, bool ascending);
  ListNode* Merge(ListNode* left, ListNode* right, std::uint16_t key, bool ascending);

  // Declared first: they outlive every node.
  NodePool nodes_;
  NodePool elements_;
  // The blocks that elements lie in, each with the number of nodes whose
  // elements lie there.
  struct HeldBlock {
    platform::FileBlock block;
    std::size_t elements = 0;
  };
  std::vector<HeldBlock> blocks_;
  ListNode* head_ = nullptr;
  ListNode* cursor_ = nullptr;
  std::int32_t count_ = 0;
  std::uint16_t element_size_ = 0;
  std::uint16_t node_bytes_ = 0;
  ListStatus status_ = ListStatus::kOk;
  bool sized_by_length_byte_ = false;
  std::int64_t prepaid_ = 0;  // nodes of element_size_ whose budget is taken
};

}  // namespace grimwell
