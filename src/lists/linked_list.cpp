/*
 * Keeps the nodes of a doubly linked list, their elements' bytes and the memory budget both are
 * charged to. An insertion takes budget, cuts a node and perhaps element memory from the pools,
 * fills the node and links it after the cursor; a deletion undoes this in turn. Elements may
 * instead lie in a file block the list holds, which is counted down as its nodes go. Failures set
 * a status that stays until ReadStatus fetches it, so callers check after an operation or a run of
 * them. Sorting only relinks or remakes nodes and leaves the elements' bytes where they are.
 */
#include "lists/linked_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pc/memory.h"
#include "platform/run_time.h"

namespace grimwell {
namespace {

// Run-time error codes of operations a class does not define.
constexpr int kNoCompare = 0;
constexpr int kNotDefined = 149;

}  // namespace

LinkedList::LinkedList(std::uint16_t element_size, std::uint16_t node_bytes)
    : element_size_(element_size), node_bytes_(node_bytes) {}

LinkedList::~LinkedList() {
  RefundNodes();
  // Frees the elements from the first to the end. The virtual DeleteCurrent of a
  // derived class is out of reach here, so each node is freed by its own size.
  ListNode* node = head_;
  while (node != nullptr) {
    ListNode* next = node->next;
    FreeNode(node);
    node = next;
  }
  head_ = cursor_ = nullptr;
  count_ = 0;
}

void LinkedList::GoFirst() {
  cursor_ = head_;
  if (head_ == nullptr) status_ = ListStatus::kNoCurrent;
}

void LinkedList::GoNext() {
  if (cursor_ == nullptr) {
    status_ = ListStatus::kNoCurrent;
    return;
  }
  // Stepping off the last node is no error: the cursor becomes null and the status stays as it
  // was. Only a further GoNext sets kNoCurrent.
  cursor_ = cursor_->next;
}

ListStatus LinkedList::ReadStatus() {
  const ListStatus s = status_;
  status_ = ListStatus::kOk;
  return s;
}

std::int64_t LinkedList::PrepayNodes(std::int64_t count) {
  auto& memory = pc::TheMemory();
  const std::int64_t cost = NodeBudget(element_size_);
  // With elements of 84 bytes a node costs 100; asked for 20 nodes with 1050 bytes free, this
  // takes 1000 bytes and prepays 10.
  const std::int64_t n = std::min(count, memory.LargestFreeBlock() / cost);
  if (n <= 0 || !memory.Take(n * cost)) return 0;
  prepaid_ += n;
  return n;
}

void LinkedList::RefundNodes() {
  // The refund is priced at the present element_size_, so that size must not change while nodes
  // are prepaid.
  pc::TheMemory().Give(prepaid_ * NodeBudget(element_size_));
  prepaid_ = 0;
}

std::int64_t LinkedList::FreeForNodes() const {
  return pc::TheMemory().LargestFreeBlock() + prepaid_ * NodeBudget(element_size_);
}

ListNode* LinkedList::TakeNode(bool fresh) {
  auto& memory = pc::TheMemory();
  const std::int64_t cost = NodeBudget(element_size_);
  // A prepaid node was charged in PrepayNodes, so using one only lowers the count.
  if (prepaid_ > 0) {
    --prepaid_;
  } else if (memory.LargestFreeBlock() < cost || !memory.Take(cost)) {
    status_ = ListStatus::kNoMemory;
    return nullptr;
  }
  void* block = fresh ? nodes_.TakeFresh(sizeof(ListNode)) : nodes_.Take(sizeof(ListNode));
  if (block == nullptr) {
    // Right for both paths above: a prepaid node has already left prepaid_, so its budget too must
    // be given back here.
    memory.Give(cost);
    status_ = ListStatus::kNoMemory;
    return nullptr;
  }
  return new (block) ListNode;
}

ListNode* LinkedList::NewNode() {
  ListNode* node = TakeNode(false);
  if (node == nullptr) return nullptr;
  const std::uint16_t stored = StoredSize();
  // The node itself holds the whole element, so its element pointer stays null; FreeElement
  // accepts that.
  if (stored == 0) return node;
  node->element = static_cast<std::uint8_t*>(elements_.Take(stored));
  if (node->element == nullptr) {
    // Undoes TakeNode by hand, since the node has no element yet and was never linked or counted.
    nodes_.Give(node, sizeof(ListNode));
    pc::TheMemory().Give(NodeBudget(element_size_));
    status_ = ListStatus::kNoMemory;
    return nullptr;
  }
  return node;
}

void LinkedList::LinkAfterCursor(ListNode* node) {
  if (count_ == 0) {
    node->prev = node->next = nullptr;
    head_ = node;
  } else {
    ListNode* after = cursor_;
    if (after == nullptr) {
      after = head_;
      while (after->next != nullptr) after = after->next;
    }
    node->prev = after;
    node->next = after->next;
    if (after->next != nullptr) after->next->prev = node;
    after->next = node;
  }
  cursor_ = node;
  ++count_;
}

void LinkedList::InsertElement(const void* source) {
  ListNode* node = NewNode();
  if (node == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(source);
  if (node_bytes_ > 0 && element_size_ > 0) node->tag = bytes[0];
  if (node_bytes_ > 1 && element_size_ > 1) node->extra = bytes[1];
  // The source is the whole element, held bytes first. With element_size_ 10 and node_bytes_ 2,
  // bytes 0 and 1 go to tag and extra, and the 8 bytes from offset 2 are copied.
  if (StoredSize() != 0) std::memcpy(node->element, bytes + node_bytes_, StoredSize());
  LinkAfterCursor(node);
}

ListNode* LinkedList::InsertBlankElement() {
  ListNode* node = NewNode();
  if (node == nullptr) return nullptr;
  LinkAfterCursor(node);
  return node;
}

std::size_t LinkedList::InsertBlankElements(std::size_t count, FillNode fill, const void* context) {
  for (std::size_t i = 0; i < count; ++i) {
    ListNode* node = NewNode();
    if (node == nullptr) return i;
    // Filled before it is linked, so the list never contains an unwritten node.
    fill(node, i, context);
    LinkAfterCursor(node);
  }
  return count;
}

std::size_t LinkedList::InsertBlockElements(platform::FileBlock block, std::size_t count,
                                            std::size_t stride, FillNode fill,
                                            const void* context) {
  if (count == 0) return 0;
  try {
    // The block is stored before any node points into it. Its count stays 0 until the loop is
    // over, so no node of this block may be freed before then, fill included.
    blocks_.push_back(HeldBlock{std::move(block), 0});
  } catch (const std::bad_alloc&) {
    status_ = ListStatus::kNoMemory;
    return 0;
  }
  HeldBlock& held = blocks_.back();
  nodes_.Reserve(count, sizeof(ListNode));
  std::uint8_t* element = held.block.Data();
  std::size_t added = 0;
  for (; added < count; ++added, element += stride) {
    ListNode* node = TakeNode(true);
    // TakeNode has set kNoMemory; the nodes already added stay, and the block stays with them.
    if (node == nullptr) break;
    node->element = element;
    fill(node, added, context);
    LinkAfterCursor(node);
  }
  held.elements = added;
  if (added == 0) blocks_.pop_back();
  return added;
}

void LinkedList::InsertTaggedElement(std::uint8_t tag, const void* payload) {
  ListNode* node = NewNode();
  if (node == nullptr) return;
  node->tag = tag;
  if (StoredSize() != 0) std::memcpy(node->element, payload, StoredSize());
  LinkAfterCursor(node);
}

void LinkedList::FreeNode(ListNode* node) {
  // Must come before the element is freed: in a list sized by length byte, the size is read from
  // the element's own first byte.
  const std::uint16_t size = NodeSize(node);
  FreeElement(node->element,
              static_cast<std::uint16_t>(size > node_bytes_ ? size - node_bytes_ : 0));
  node->~ListNode();
  nodes_.Give(node, sizeof(ListNode));
  pc::TheMemory().Give(NodeBudget(size));
}

void LinkedList::FreeElement(std::uint8_t* element, std::uint16_t stored) {
  if (element == nullptr) return;
  for (auto held = blocks_.begin(); held != blocks_.end(); ++held) {
    if (!held->block.Holds(element)) continue;
    // Erasing invalidates the iterator, so the return must follow at once.
    if (--held->elements == 0) blocks_.erase(held);
    return;
  }
  elements_.Give(element, stored);
}

void LinkedList::RewindIfEmpty() {
  // The pools serve all nodes together, so they may be rewound only when none is left.
  if (count_ != 0) return;
  nodes_.Rewind();
  elements_.Rewind();
}

void LinkedList::RemakeNodes(ContentAt content, const void* context, std::size_t cursor) {
  const auto n = static_cast<std::size_t>(count_);
  NodePool fresh;
  // On refusal the old nodes are overwritten in place, keeping their links. In both branches old
  // nodes are gone or partly overwritten while content is still being called, so content must not
  // read from them.
  if (!fresh.Reserve(n, sizeof(ListNode))) {
    std::size_t k = 0;
    cursor_ = nullptr;
    for (ListNode* node = head_; node != nullptr; node = node->next, ++k) {
      const NodeContent c = content(k, context);
      node->element = c.element;
      node->tag = c.tag;
      node->extra = c.extra;
      if (k == cursor) cursor_ = node;
    }
    return;
  }
  // After the swap, fresh owns the old nodes' memory and Release gives it back. The elements stay
  // where they are, and the budget is unchanged because the number of nodes is.
  nodes_.Swap(fresh);
  fresh.Release();
  ListNode* previous = nullptr;
  head_ = cursor_ = nullptr;
  for (std::size_t k = 0; k < n; ++k) {
    // Cut from the block just reserved: never refused.
    auto* node = new (nodes_.TakeFresh(sizeof(ListNode))) ListNode;
    const NodeContent c = content(k, context);
    node->element = c.element;
    node->tag = c.tag;
    node->extra = c.extra;
    node->prev = previous;
    if (previous != nullptr) {
      previous->next = node;
    } else {
      head_ = node;
    }
    if (k == cursor) cursor_ = node;
    previous = node;
  }
}

void LinkedList::DeleteCurrent() {
  ListNode* node = cursor_;
  if (node == nullptr) {
    status_ = ListStatus::kNoCurrent;
    return;
  }
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    head_ = node->next;
  }
  if (node->next != nullptr) node->next->prev = node->prev;
  // The cursor moves to the successor, or off the list after the last node; DeleteToEnd relies on
  // this to advance and to stop.
  cursor_ = node->next;
  --count_;
  FreeNode(node);
  RewindIfEmpty();
}

void LinkedList::CopyCurrent(void* destination) {
  if (cursor_ == nullptr) {
    status_ = ListStatus::kNoCurrent;
    return;
  }
  // Never more than the node holds: after adding a longer string to a
  // StringList, ElementSize exceeds the shorter elements.
  const std::uint16_t held = NodeSize(cursor_);
  std::uint16_t n = element_size_ < held ? element_size_ : held;
  auto* out = static_cast<std::uint8_t*>(destination);
  // Puts the element together in its original order: with 10 bytes and node_bytes_ 2, the tag,
  // then extra, then 8 bytes from the element. Each held byte lowers n, so the final copy takes
  // just the rest.
  if (node_bytes_ > 0 && n > 0) {
    *out++ = cursor_->tag;
    --n;
  }
  if (node_bytes_ > 1 && n > 0) {
    *out++ = cursor_->extra;
    --n;
  }
  if (n != 0) std::memcpy(out, cursor_->element, n);
}

void LinkedList::DeleteToEnd() {
  while (cursor_ != nullptr) DeleteCurrent();
}

void LinkedList::Clear() {
  GoFirst();
  DeleteToEnd();
  // Drops any earlier status, and also the kNoCurrent that GoFirst sets when the list was already
  // empty.
  ReadStatus();
}

std::int16_t LinkedList::Compare(const ListNode*, const ListNode*, std::uint16_t) {
  platform::RunError(kNoCompare);
}

std::uint8_t* LinkedList::CurrentData() {
  platform::RunError(kNotDefined);
}

bool LinkedList::IsTagged() {
  platform::RunError(kNotDefined);
}

void LinkedList::ToggleTag() {
  platform::RunError(kNotDefined);
}

void LinkedList::SetTag() {
  platform::RunError(kNotDefined);
}

void LinkedList::ClearTag() {
  platform::RunError(kNotDefined);
}

bool LinkedList::SortByKeys(std::uint16_t, bool) {
  return false;
}

bool LinkedList::Precedes(const ListNode* a, const ListNode* b, std::uint16_t key, bool ascending) {
  const std::int16_t c = Compare(a, b, key);
  // Only exactly -1 or 1 counts. Both 0 and 32767 give false in either direction, which leaves
  // such pairs in their old order.
  return ascending ? c == -1 : c == 1;
}

// Sorts by a stable merge: a node of the right run is taken before one of
// the left run only when it strictly precedes it, so equal and incomparable
// elements never pass each other. For a comparison that orders consistently
// (every comparison of the system does, and a key it does not define makes
// every pair incomparable) this gives exactly the order of a stable
// insertion sort, in n log n comparisons.
void LinkedList::Sort(std::uint16_t key, bool ascending) {
  if (count_ == 0) {
    status_ = ListStatus::kNoCurrent;
    return;
  }
  if (count_ == 1) return;
  // Returns without the repair of prev below, so an override that reports true must have left the
  // head and both links of every node correct.
  if (SortByKeys(key, ascending)) return;
  head_ = MergeSort(head_, count_, key, ascending);
  // The merge maintains next only, so prev is rebuilt in one pass. The cursor needs no care, as
  // the nodes themselves have not moved.
  ListNode* prev = nullptr;
  for (ListNode* n = head_; n != nullptr; n = n->next) {
    n->prev = prev;
    prev = n;
  }
}

ListNode* LinkedList::MergeSort(ListNode* first, std::int32_t n, std::uint16_t key,
                                bool ascending) {
  if (n <= 1) {
    if (first != nullptr) first->next = nullptr;
    return first;
  }
  // For n = 5 the left run gets 2 nodes and the right 3; the loop then takes one step, to the
  // second node, where the chain is cut.
  const std::int32_t left_count = n / 2;
  ListNode* last_left = first;
  for (std::int32_t i = 1; i < left_count; ++i) last_left = last_left->next;
  ListNode* right = last_left->next;
  last_left->next = nullptr;
  ListNode* left = MergeSort(first, left_count, key, ascending);
  right = MergeSort(right, n - left_count, key, ascending);
  return Merge(left, right, key, ascending);
}

ListNode* LinkedList::Merge(ListNode* left, ListNode* right, std::uint16_t key, bool ascending) {
  // A dummy node on the stack, so that the first node taken is appended like the others; only its
  // next is returned.
  ListNode head;
  ListNode* tail = &head;
  while (left != nullptr && right != nullptr) {
    if (Precedes(right, left, key, ascending)) {
      tail->next = right;
      right = right->next;
    } else {
      tail->next = left;
      left = left->next;
    }
    tail = tail->next;
  }
  // One run is used up, and the rest of the other is already in order and ends in null, so it is
  // attached whole.
  tail->next = left != nullptr ? left : right;
  return head.next;
}

}  // namespace grimwell
