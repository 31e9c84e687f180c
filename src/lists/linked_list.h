// LinkedList: the doubly linked list with a built-in cursor that holds every
// collection of the system. Elements are copied in as raw bytes and owned by
// the list, or (a descendant's choice) borrowed from a mapped file the list
// holds. Failures are reported through a sticky status word.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lists/node_pool.h"
#include "platform/mapped_file.h"

namespace grimwell {

// Status codes of a list.
enum class ListStatus : std::int16_t {
  kOk = 0,
  kNoMemory = -1,   // also: no current element for a tag operation
  kNoCurrent = -2,  // no current element, or empty list
};

// One node per element. The node and its element are one allocation: the
// element's bytes follow the node header, and element points at them; but
// see BorrowedNode.
struct ListNode {
  std::uint8_t* element = nullptr;  // the element's own copy
  ListNode* prev = nullptr;
  ListNode* next = nullptr;
};

// A node whose element lies outside it, in a file the list has mapped
// (InsertBorrowedElements): element points one byte before the bytes it
// borrows, and the element's first byte, which is not among them (a
// TaggedList's tag), is kept in the node, with one more byte of the
// list's own. So a tag never writes to the file's pages, which would then
// have to be copied.
struct BorrowedNode {
  ListNode links;
  std::uint8_t first = 0;
  std::uint8_t spare = 0;
};

// Bytes of the memory budget one node of an element of the given size takes
// (and gives back when it is freed): the element plus a margin of 16. A
// borrowed element counts as one of the list's own.
inline constexpr std::int64_t NodeBudget(std::uint16_t element_size) {
  return std::int64_t{element_size} + 16;
}

// Bytes of free memory that making a list object itself takes, before any
// of its nodes: where a list is made only if that much is free.
inline constexpr std::int64_t kListObjectMemory = 18;

class LinkedList {
 public:
  explicit LinkedList(std::uint16_t element_size);  // Init
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;
  // Done: releases every element.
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
  ListStatus TakeStatus();
  // Deletes every element and clears the status: the list is as new.
  void Clear();
  // Stable sort by the virtual comparison; relinks nodes, never copies
  // elements; the cursor stays on the same node. A descendant's SortByKeys
  // is tried first.
  void Sort(std::uint16_t key, bool ascending);
  // Whether the node's element is borrowed from a mapped file (BorrowedNode)
  // rather than held after the node's links.
  static bool IsBorrowed(const ListNode* node) {
    return node->element != reinterpret_cast<const std::uint8_t*>(node + 1);
  }

  // The virtual operations, in the family's order (Done is the destructor).
  virtual void Add(const void* source) = 0;
  virtual void DeleteCurrent();
  virtual void CopyCurrent(void* destination);
  virtual void DeleteToEnd();
  // 1 when A's element sorts after B's, -1 before, 0 equal, 32767 when they
  // cannot be compared. The base class defines none: run-time error 0.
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
  // node goes after the last one.
  void InsertElement(const void* source);
  // The same, with the element made of a tag byte followed by
  // element_size_ - 1 bytes of source.
  void InsertTaggedElement(std::uint8_t tag, const void* payload);
  // The same for a caller that writes the element_size_ bytes itself, at
  // once: the new node's element, or null when memory is refused.
  std::uint8_t* InsertBlankElement();
  // A faster way a descendant may have of putting its nodes in exactly the
  // order Sort gives (through SetHead and the nodes' links); false when it
  // has none for this key or no memory for it, and Sort then merges the
  // nodes itself. Called only for two elements or more.
  virtual bool SortByKeys(std::uint16_t key, bool ascending);
  // InsertBlankElement count times, each element then written by
  // fill(element, i, context), in one loop; stops at the first node
  // refused. Returns how many were added.
  using FillElement = void (*)(std::uint8_t* element, std::size_t i, const void* context);
  std::size_t InsertBlankElements(std::size_t count, FillElement fill, const void* context);
  // InsertBlankElements of count elements borrowed from a mapped file: the
  // i-th element's bytes from its second on are the file's bytes from
  // i * stride on, its first byte (FirstByte) starts as 0. Each node takes
  // the budget of an element of ElementSize, and the list holds the file
  // until the last of these nodes is freed (at once when none is added). A
  // descendant that borrows defines CopyCurrent and reads the elements'
  // bytes only as far as they lie in the file.
  std::size_t InsertBorrowedElements(std::unique_ptr<platform::MappedFile> file, std::size_t count,
                                     std::size_t stride);
  // Room for count more borrowed nodes in one allocation (a hint).
  void ReserveBorrowedNodes(std::size_t count) { pool_.Reserve(count, sizeof(BorrowedNode)); }
  // The element's first byte, where the node keeps it.
  static std::uint8_t& FirstByte(ListNode* node) {
    return IsBorrowed(node) ? reinterpret_cast<BorrowedNode*>(node)->first : node->element[0];
  }
  static std::uint8_t FirstByte(const ListNode* node) {
    return IsBorrowed(node) ? reinterpret_cast<const BorrowedNode*>(node)->first : node->element[0];
  }
  // The spare byte of a borrowed node.
  static std::uint8_t& SpareByte(ListNode* node) {
    return reinterpret_cast<BorrowedNode*>(node)->spare;
  }
  static std::uint8_t SpareByte(const ListNode* node) {
    return reinterpret_cast<const BorrowedNode*>(node)->spare;
  }
  // Takes the memory budget of up to count nodes of ElementSize at once, as
  // many as fit; the nodes made next take none until these are used up.
  // Returns how many were taken.
  std::int64_t PrepayNodes(std::int64_t count);
  // Gives back the budget prepaid and not used.
  void RefundNodes();
  // The budget a new node may still have: what is free plus what is prepaid.
  std::int64_t FreeForNodes() const;
  // Room for count more nodes of ElementSize in one allocation (a hint).
  void ReserveNodes(std::size_t count) { pool_.Reserve(count, sizeof(ListNode) + element_size_); }
  // For SortByKeys: the new first node, once every node is relinked.
  void SetHead(ListNode* node) { head_ = node; }
  void SetStatus(ListStatus s) { status_ = s; }
  ListStatus PeekStatus() const { return status_; }
  void SetElementSize(std::uint16_t size) { element_size_ = size; }
  // For lists whose elements are ShortStrings: each node then holds its
  // string's length + 1 bytes, whatever ElementSize says at the time.
  void SizeNodesByLengthByte() { sized_by_length_byte_ = true; }
  // The bytes the node's element holds.
  std::uint16_t NodeSize(const ListNode* node) const {
    return sized_by_length_byte_ ? static_cast<std::uint16_t>(node->element[0] + 1u)
                                 : element_size_;
  }

 private:
  bool Precedes(const ListNode* a, const ListNode* b, std::uint16_t key, bool ascending);
  // The memory of a node of the given bytes, with the budget of an element
  // of element_size_ taken; null when memory is refused (status then -1).
  void* TakeNode(std::size_t bytes);
  // A node for element_size_ bytes, not yet linked; null when memory is
  // refused (status then -1).
  ListNode* NewNode();
  void LinkAfterCursor(ListNode* node);
  void FreeNode(ListNode* node);
  // A borrowed element's bytes at address are no longer used: the file they
  // lie in goes once none of its elements is.
  void ReturnLoan(const std::uint8_t* address);
  // Sorts the n nodes chained through next from first (prev links are
  // ignored and fixed afterwards by Sort); returns the new first node.
  ListNode* MergeSort(ListNode* first, std::int32_t n, std::uint16_t key, bool ascending);
  ListNode* Merge(ListNode* left, ListNode* right, std::uint16_t key, bool ascending);

  NodePool pool_;  // declared first: it outlives every node
  ListNode* head_ = nullptr;
  ListNode* cursor_ = nullptr;
  std::int32_t count_ = 0;
  std::uint16_t element_size_ = 0;
  ListStatus status_ = ListStatus::kOk;
  bool sized_by_length_byte_ = false;
  std::int64_t prepaid_ = 0;  // nodes of element_size_ whose budget is taken
  // The mapped files that borrowed elements lie in, each with the number of
  // nodes that borrow from it.
  struct Loan {
    std::unique_ptr<platform::MappedFile> file;
    std::size_t nodes = 0;
  };
  std::vector<Loan> loans_;
};

}  // namespace grimwell
