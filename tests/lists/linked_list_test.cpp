/*
 * Exercises the doubly linked lists: cursor moves, adding and deleting, tags, the sticky status,
 * the memory budget and the stable sort. ItemList derives from TaggedList and gives elements a
 * value to sort by and an id that tells equal values apart; Items walks the links and checks them,
 * so a test comparing contents through it also tests the structure. Failures show in a status that
 * ReadStatus returns and resets, so the order of operations and status reads matters throughout.
 * Operations that a list class does not support end the process and are tested in child processes.
 */
#include "lists/linked_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lists/string_list.h"
#include "lists/tagged_list.h"
#include "pc/memory.h"
#include "support/sanitizers.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::VirtualMachineTest;

// A tagged list of four-byte payloads {a, b, id (16 bits)} with a comparison of its own:
// key 0 finds every pair equal, key 1 orders by a, key 2 by b then a, and
// every other key is undefined.
struct Item {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  // Usually the position at which the item was added. The sort does not look at it, so it reveals
  // whether equal items changed places.
  std::uint16_t id = 0;
  // Compares id as well, so two vectors of items are equal only if their ties are in the same
  // order too.
  bool operator==(const Item&) const = default;
};

std::int16_t CompareItems(const Item& x, const Item& y, std::uint16_t key) {
  // Returns exactly 1, 0 or -1. InsertionSort tests for these very values, so a plain difference
  // such as p - q would not do.
  auto cmp = [](int p, int q) -> std::int16_t { return p > q ? 1 : (p < q ? -1 : 0); };
  switch (key) {
    case 0:
      return 0;
    case 1:
      return cmp(x.a, y.a);
    case 2:
      return x.b != y.b ? cmp(x.b, y.b) : cmp(x.a, y.a);
    default:
      // Neither 1 nor -1, so neither item precedes the other in either direction, and a sort by
      // such a key leaves the order as it was.
      return 32767;
  }
}

class ItemList : public TaggedList {
 public:
  // Four is the payload alone. The tag byte comes on top, which is why GetElementSize reports 5.
  ItemList() : TaggedList(4) {}
  void AddItem(Item it) {
    // The id goes in low byte first: 300 is 0x012C and is stored as 0x2C, 0x01. ItemOf must put it
    // together in the same order.
    const std::uint8_t bytes[4] = {it.a, it.b, static_cast<std::uint8_t>(it.id & 0xFF),
                                   static_cast<std::uint8_t>(it.id >> 8)};
    Add(bytes);
  }
  std::int16_t Compare(const ListNode* a, const ListNode* b, std::uint16_t key) override {
    // Counts calls made through the list. Tests that call CompareItems directly do not add to it.
    ++compares;
    return CompareItems(ItemOf(a), ItemOf(b), key);
  }
  // element holds the payload without the tag, so a is at index 0; the tag is a separate field of
  // the node.
  static Item ItemOf(const ListNode* n) {
    return Item{n->element[0], n->element[1],
                static_cast<std::uint16_t>(n->element[2] | (n->element[3] << 8))};
  }
  // The items from the head, checking the links on the way.
  std::vector<Item> Items() const {
    std::vector<Item> out;
    const ListNode* prev = nullptr;
    // The head must have a null prev, and each later node must point back to the one just visited.
    // A sort or deletion that mends only the next links fails here even if the values come out
    // right.
    for (const ListNode* n = GetHead(); n != nullptr; n = n->next) {
      EXPECT_EQ(n->prev, prev);
      out.push_back(ItemOf(n));
      prev = n;
    }
    // Catches a count that has drifted from the number of linked nodes.
    EXPECT_EQ(static_cast<std::int32_t>(out.size()), GetCount());
    return out;
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const Item& it : Items()) ids.push_back(it.id);
    return ids;
  }
  long compares = 0;
};

// The caller owns the returned list. Values are narrowed to a byte, ids are the positions 0, 1, 2
// and so on, and after at least one add the cursor stands on the last element, so tests that need
// the start call GoFirst first.
ItemList* MakeList(const std::vector<int>& values) {
  auto* list = new ItemList;
  for (std::size_t i = 0; i < values.size(); ++i) {
    list->AddItem(Item{static_cast<std::uint8_t>(values[i]), 0, static_cast<std::uint16_t>(i)});
  }
  return list;
}

std::vector<int> Values(const ItemList& list) {
  std::vector<int> v;
  for (const Item& it : list.Items()) v.push_back(it.a);
  return v;
}

using LinkedListTest = VirtualMachineTest;

TEST_F(LinkedListTest, StatusIsStickyUntilReadAndLaterFailureWins) {
  ItemList list;
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
  list.GoFirst();
  EXPECT_TRUE(list.AtEnd());
  EXPECT_EQ(list.ReadStatus(), ListStatus::kNoCurrent);
  // The previous line read the failure and thereby reset it, so a second read finds kOk.
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);

  list.GoNext();  // off the list: -2
  list.AddItem({1, 0, 0});
  list.GoFirst();  // successes leave the failure in place
  EXPECT_EQ(list.ReadStatus(), ListStatus::kNoCurrent);

  // There is one element, so this move leaves the list without a failure; the next one starts off
  // the list and fails.
  list.GoNext();
  list.GoNext();  // -2
  list.SetTag();  // off the list: -1 overwrites
  EXPECT_EQ(list.ReadStatus(), ListStatus::kNoMemory);
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
}

TEST_F(LinkedListTest, AddsAppendInOrderWithCursorOnNewest) {
  ItemList list;
  EXPECT_TRUE(list.AtEnd());
  list.AddItem({10, 0, 0});
  list.AddItem({20, 0, 1});
  list.AddItem({30, 0, 2});
  EXPECT_EQ(Values(list), (std::vector<int>{10, 20, 30}));
  ASSERT_NE(list.GetCursor(), nullptr);
  EXPECT_EQ(list.CurrentData()[0], 30);
  // The cursor is on the newest node, and that node is the tail.
  EXPECT_EQ(list.GetCursor()->next, nullptr);

  // An add goes right after the current node.
  list.GoFirst();
  list.AddItem({15, 0, 3});
  EXPECT_EQ(Values(list), (std::vector<int>{10, 15, 20, 30}));
  EXPECT_EQ(list.CurrentData()[0], 15);

  // With the cursor off a non-empty list, the new element goes last.
  list.SetCursor(nullptr);
  list.AddItem({40, 0, 4});
  EXPECT_EQ(Values(list), (std::vector<int>{10, 15, 20, 30, 40}));
  EXPECT_EQ(list.CurrentData()[0], 40);
  // Adding with the cursor off the list is a normal append and sets no status.
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
}

TEST_F(LinkedListTest, WalkVisitsEveryElementThenGoesOff) {
  std::unique_ptr<ItemList> list(MakeList({5, 6, 7}));
  std::vector<int> seen;
  // The usual way to walk a list. The GoNext from the last element moves the cursor off and
  // reports nothing, so a full walk ends with kOk; one more step fails.
  for (list->GoFirst(); !list->AtEnd(); list->GoNext()) seen.push_back(list->CurrentData()[0]);
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
  list->GoNext();
  EXPECT_EQ(list->ReadStatus(), ListStatus::kNoCurrent);
}

TEST_F(LinkedListTest, DeleteCurrentMovesToSuccessor) {
  std::unique_ptr<ItemList> list(MakeList({1, 2, 3}));
  // Middle element.
  list->GoFirst();
  list->GoNext();
  // The cursor was on the 2; deleting it must join 1 and 3 in both directions and move the cursor
  // to 3.
  list->DeleteCurrent();
  EXPECT_EQ(Values(*list), (std::vector<int>{1, 3}));
  EXPECT_EQ(list->CurrentData()[0], 3);
  // Last element: the cursor goes off the list.
  list->DeleteCurrent();
  EXPECT_TRUE(list->AtEnd());
  EXPECT_EQ(Values(*list), (std::vector<int>{1}));
  // Off the list: nothing happens but the status.
  list->DeleteCurrent();
  EXPECT_EQ(list->ReadStatus(), ListStatus::kNoCurrent);
  EXPECT_EQ(list->GetCount(), 1);
  // The only element: the list is empty again.
  list->GoFirst();
  list->DeleteCurrent();
  EXPECT_EQ(list->GetHead(), nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_TRUE(list->AtEnd());
  EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
}

TEST_F(LinkedListTest, DeleteToEndStartsAtTheCursor) {
  std::unique_ptr<ItemList> list(MakeList({1, 2, 3, 4, 5}));
  list->GoFirst();
  list->GoNext();
  list->GoNext();
  // The cursor is on the 3, which is deleted along with everything after it.
  list->DeleteToEnd();
  EXPECT_EQ(Values(*list), (std::vector<int>{1, 2}));
  // The node before the cursor becomes the tail, so its next link must be cleared; otherwise a
  // walk would run on into deleted nodes.
  EXPECT_EQ(list->GetHead()->next->next, nullptr);
  EXPECT_TRUE(list->AtEnd());
  list->GoFirst();
  list->DeleteToEnd();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetHead(), nullptr);
  EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
  // The list object still exists here, so the budget is charged for nodes and not for the list
  // itself.
  EXPECT_EQ(pc::TheMemory().Used(), 0);
}

TEST_F(LinkedListTest, ClearEmptiesTheListWhereverTheCursorIsAndForgetsTheStatus) {
  std::unique_ptr<ItemList> list(MakeList({1, 2, 3}));
  list->GoFirst();
  list->GoNext();
  list->GoNext();
  list->GoNext();
  list->GoNext();  // off the list: a status waits
  // Clear both empties the list and drops the waiting kNoCurrent, unlike DeleteToEnd, which starts
  // from the cursor.
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetHead(), nullptr);
  EXPECT_TRUE(list->AtEnd());
  EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
  EXPECT_EQ(pc::TheMemory().Used(), 0);
  // An empty string list stays empty and takes strings again.
  StringList strings;
  strings.Clear();
  strings.AddString(ShortString("again"));
  strings.GoFirst();
  strings.GoNext();
  // With one string, the first GoNext leaves the list and this one fails, so the Clear below has a
  // status to forget.
  strings.GoNext();
  strings.Clear();
  EXPECT_EQ(strings.GetCount(), 0);
  EXPECT_EQ(strings.ReadStatus(), ListStatus::kOk);
}

TEST_F(LinkedListTest, OperationsOffTheListOnlySetTheStatus) {
  struct Case {
    const char* name;
    std::function<void(TaggedList&)> op;
    ListStatus status;
  };
  // The buffer, the flag and the address start out different from what is expected after the loop,
  // so a copy made anyway or a result not returned shows up there.
  std::uint8_t buffer[5] = {9, 9, 9, 9, 9};
  bool tagged = true;
  std::uint8_t* address = buffer;
  // Off the list, reading and deleting report kNoCurrent, while the four tag operations report
  // kNoMemory. Callers that test for one particular code depend on this split.
  const std::vector<Case> cases = {
      {"CopyCurrent", [&](TaggedList& l) { l.CopyCurrent(buffer); }, ListStatus::kNoCurrent},
      {"CurrentData", [&](TaggedList& l) { address = l.CurrentData(); }, ListStatus::kNoCurrent},
      {"CurrentText", [&](TaggedList& l) { address = l.CurrentText(); }, ListStatus::kNoCurrent},
      {"DeleteCurrent", [&](TaggedList& l) { l.DeleteCurrent(); }, ListStatus::kNoCurrent},
      {"IsTagged", [&](TaggedList& l) { tagged = l.IsTagged(); }, ListStatus::kNoMemory},
      {"ToggleTag", [&](TaggedList& l) { l.ToggleTag(); }, ListStatus::kNoMemory},
      {"SetTag", [&](TaggedList& l) { l.SetTag(); }, ListStatus::kNoMemory},
      {"ClearTag", [&](TaggedList& l) { l.ClearTag(); }, ListStatus::kNoMemory},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ItemList> list(MakeList({1, 2}));
    list->GoFirst();
    // The head is tagged so that a ToggleTag or ClearTag that wrongly fell back to the first
    // element would change its tag to 0.
    list->SetTag();
    list->SetCursor(nullptr);
    // Also resets the status, so what is read after the operation comes from the operation.
    ASSERT_EQ(list->ReadStatus(), ListStatus::kOk);
    c.op(*list);
    EXPECT_EQ(list->ReadStatus(), c.status) << c.name;
    EXPECT_EQ(Values(*list), (std::vector<int>{1, 2})) << c.name;
    EXPECT_EQ(list->GetHead()->tag, 1) << c.name << ": tag changed";
  }
  EXPECT_EQ(address, nullptr);
  EXPECT_FALSE(tagged);
  EXPECT_EQ(buffer[0], 9);
}

TEST_F(LinkedListTest, TagsOfATaggedList) {
  std::unique_ptr<ItemList> list(MakeList({7}));
  EXPECT_FALSE(list->IsTagged());
  list->ToggleTag();
  EXPECT_TRUE(list->IsTagged());
  list->ToggleTag();
  EXPECT_FALSE(list->IsTagged());
  list->SetTag();
  // Setting twice must leave the element tagged; an implementation that flipped the tag would fail
  // here.
  list->SetTag();
  EXPECT_TRUE(list->IsTagged());
  // One byte longer than the element. The last 0xEE must survive the copy.
  std::uint8_t copy[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  list->CopyCurrent(copy);
  EXPECT_EQ(copy[0], 1);  // tag byte, then the payload
  EXPECT_EQ(copy[1], 7);
  EXPECT_EQ(copy[3], 0);
  EXPECT_EQ(copy[5], 0xEE);  // ElementSize bytes, no more
  // For a tagged list the text pointer is the start of the payload, past the tag.
  EXPECT_EQ(list->CurrentText(), list->GetCursor()->element);
  list->ClearTag();
  EXPECT_FALSE(list->IsTagged());
  EXPECT_EQ(list->GetElementSize(), 5);
  EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
}

TEST_F(LinkedListTest, DeleteWhereTag) {
  struct Case {
    const char* name;
    std::vector<int> tags;
    std::uint8_t remove;
    std::vector<int> kept;  // values (= positions) left
  };
  // In the first case positions 0 and 3 are tagged and untagged elements are removed, so 0 and 3
  // remain. The others cover removing nothing, removing everything, and losing both head and tail.
  const std::vector<Case> cases = {
      {"untagged go", {1, 0, 0, 1, 0}, 0, {0, 3}},
      {"tagged go", {1, 0, 0, 1, 1}, 1, {1, 2}},
      {"all tagged, remove untagged", {1, 1, 1}, 0, {0, 1, 2}},
      {"none tagged, remove untagged", {0, 0}, 0, {}},
      {"first and last", {0, 1, 0}, 0, {1}},
  };
  for (const auto& c : cases) {
    std::vector<int> values;
    for (std::size_t i = 0; i < c.tags.size(); ++i) values.push_back(static_cast<int>(i));
    std::unique_ptr<ItemList> list(MakeList(values));
    list->GoFirst();
    for (int t : c.tags) {
      if (t != 0) list->SetTag();
      // After the last tag this moves off the list, which is no failure, so DeleteWhereTag starts
      // with a clean status.
      list->GoNext();
    }
    ASSERT_EQ(list->ReadStatus(), ListStatus::kOk);
    list->DeleteWhereTag(c.remove);
    EXPECT_EQ(Values(*list), c.kept) << c.name;
    // The cursor ends off the list even when nothing was deleted, so a caller must set it again
    // before using the current element.
    EXPECT_TRUE(list->AtEnd()) << c.name;
    EXPECT_EQ(list->ReadStatus(), ListStatus::kOk) << c.name;
  }
}

TEST_F(LinkedListTest, DeleteWhereTagStopsOnEmptyListOrUnreadFailure) {
  ItemList empty;
  empty.DeleteWhereTag(0);
  EXPECT_EQ(empty.ReadStatus(), ListStatus::kNoCurrent);

  std::unique_ptr<ItemList> list(MakeList({1, 2, 3}));
  list->SetCursor(nullptr);
  list->SetTag();  // leaves -1 unread
  // All three elements are untagged and would go, but the unread failure stops the deletion before
  // the first. Callers must read the status beforehand, or the call silently leaves the list as it
  // was.
  list->DeleteWhereTag(0);
  EXPECT_EQ(Values(*list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list->ReadStatus(), ListStatus::kNoMemory);
}

TEST_F(LinkedListTest, MemoryBudgetRefusesAtTheThreshold) {
  auto& memory = pc::TheMemory();
  const std::int64_t cost = 5 + 16;  // a four-byte payload with its tag, plus the margin
  // 3 * 21 = 63 bytes, used up exactly by the three nodes below.
  memory.SetBudget(3 * cost);
  std::unique_ptr<ItemList> list(MakeList({1, 2, 3}));
  EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
  EXPECT_EQ(memory.Used(), 3 * cost);
  EXPECT_EQ(memory.LargestFreeBlock(), 0);

  ListNode* before = list->GetCursor();
  list->AddItem({4, 0, 3});
  EXPECT_EQ(list->ReadStatus(), ListStatus::kNoMemory);
  EXPECT_EQ(Values(*list), (std::vector<int>{1, 2, 3}));
  // A refused add must not move the cursor or touch the links.
  EXPECT_EQ(list->GetCursor(), before);

  // One byte short of a node is still a refusal; exactly a node is enough.
  memory.SetBudget(4 * cost - 1);
  list->AddItem({4, 0, 3});
  EXPECT_EQ(list->ReadStatus(), ListStatus::kNoMemory);
  memory.SetBudget(4 * cost);
  list->AddItem({4, 0, 3});
  EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
  EXPECT_EQ(list->GetCount(), 4);

  // Deleting gives the node's bytes back.
  list->GoFirst();
  list->DeleteCurrent();
  EXPECT_EQ(memory.Used(), 3 * cost);
  // Destroying the list must return the three remaining nodes' bytes as well.
  list.reset();
  EXPECT_EQ(memory.Used(), 0);
}

TEST_F(LinkedListTest, StringNodesAreSizedToTheirStrings) {
  auto& memory = pc::TheMemory();
  {
    StringList list;
    list.AddString("");
    EXPECT_EQ(list.GetElementSize(), 1);
    list.AddString(std::string(255, 'z'));
    // The size follows the string just added: its characters plus one length byte.
    EXPECT_EQ(list.GetElementSize(), 256);
    list.AddString("abc");
    EXPECT_EQ(list.GetElementSize(), 4);
    // 17 + 272 + 20 = 309 bytes. Each node is charged for its own string, not for the longest one.
    EXPECT_EQ(memory.Used(), (1 + 16) + (256 + 16) + (4 + 16));

    list.GoFirst();
    EXPECT_EQ(list.CurrentString(), "");
    EXPECT_EQ(list.CurrentText()[0], 0);
    list.GoNext();
    EXPECT_EQ(list.CurrentString().str(), std::string(255, 'z'));
    EXPECT_EQ(list.CurrentText()[0], 255);
    list.DeleteCurrent();  // sized by the string deleted
    // Deleting sets the size to that of the deleted string, 256, and leaves it there although the
    // cursor now stands on "abc". Releasing by the size of the last string added, 4, would have
    // left the budget 252 bytes too high.
    EXPECT_EQ(list.GetElementSize(), 256);
    EXPECT_EQ(list.CurrentString(), "abc");
    EXPECT_EQ(memory.Used(), (1 + 16) + (4 + 16));
    EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);

    // Off the list: an empty string, a null text and the status -2.
    list.SetCursor(nullptr);
    EXPECT_EQ(list.CurrentText(), nullptr);
    EXPECT_EQ(list.ReadStatus(), ListStatus::kNoCurrent);
  }
  EXPECT_EQ(memory.Used(), 0);
}

TEST_F(LinkedListTest, StringListRefusesAStringThatDoesNotFit) {
  // 26 bytes: ten characters need 11 + 16 = 27, nine need 10 + 16 = 26.
  pc::TheMemory().SetBudget(10 + 16);
  StringList list;
  list.AddString("0123456789");  // 11 bytes: does not fit
  EXPECT_EQ(list.ReadStatus(), ListStatus::kNoMemory);
  EXPECT_EQ(list.GetCount(), 0);
  list.AddString("012345678");  // 10 bytes: fits exactly
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(LinkedListTest, CopyCurrentNeverReadsPastAShortString) {
  StringList list;
  list.AddString("ab");
  list.AddString(std::string(200, 'q'));  // ElementSize is now 201
  list.GoFirst();
  std::uint8_t out[256];
  std::memset(out, 0xAA, sizeof out);
  // The current string takes 3 bytes while the element size says 201. Copying by the element size
  // would read far past the end of this node, so the length must come from the string itself.
  list.CopyCurrent(out);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 'a');
  EXPECT_EQ(out[2], 'b');
  EXPECT_EQ(out[3], 0xAA);
}

#if !defined(GRIMWELL_ASAN)
// An allocation that fails even though the budget allows it counts as a refusal.
TEST_F(LinkedListTest, FailedAllocationCountsAsRefused) {
  // Runs in a child process, so the lowered address space limit does not affect the tests that
  // follow.
  EXPECT_EXIT(
      {
        class BigList : public TaggedList {
         public:
          // Large nodes use up the remaining address space after a few hundred adds.
          BigList() : TaggedList(65000) {}
        };
        static std::vector<std::uint8_t> payload(65000, 7);
        BigList list;
        // Address space for about 32 MB more: soon used up.
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
          // The first number in statm is the total size of the process in pages. The new limit is
          // set relative to it, because a fixed one could lie below what is already in use.
          if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
          std::fclose(f);
        }
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32u << 20);
        setrlimit(RLIMIT_AS, &limit);
        for (int i = 0; i < 100000; ++i) {
          const std::int32_t before = list.GetCount();
          list.Add(payload.data());
          if (list.ReadStatus() == ListStatus::kNoMemory) {
            // A failed allocation must leave no trace: the same count, and a charge for just the
            // nodes that exist. 65001 is the payload plus its tag.
            const bool ok =
                list.GetCount() == before && pc::TheMemory().Used() == before * NodeBudget(65001);
            // At least one add must have succeeded first; otherwise the refusal would say nothing
            // about cleaning up after a failure.
            std::exit(ok && before > 0 ? 0 : 2);
          }
        }
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(LinkedListTest, OperationsAClassDoesNotDefineAreFatal) {
  struct Case {
    const char* name;
    std::function<void()> op;
    // Both the exit code of the process and the number in its report.
    int code;
  };
  const std::vector<Case> cases = {
      {"Compare of a tagged list",
       [] {
         TaggedList list(1);
         const std::uint8_t b = 0;
         list.Add(&b);
         // Two elements are needed, since sorting a single one makes no comparison and would not
         // reach the fatal Compare.
         list.Add(&b);
         list.Sort(1, true);
       },
       0},
      {"Sort of a string list",
       [] {
         StringList list;
         list.AddString("b");
         list.AddString("a");
         list.Sort(1, true);
       },
       0},
      {"CurrentData of a string list",
       [] {
         StringList list;
         list.AddString("a");
         list.CurrentData();
       },
       149},
      {"IsTagged of a string list",
       [] {
         StringList list;
         // The list is empty, yet this is fatal rather than a status: whether the class has tags
         // is settled before the cursor matters.
         list.IsTagged();
       },
       149},
      {"ToggleTag of a string list", [] { StringList().ToggleTag(); }, 149},
      {"SetTag of a string list", [] { StringList().SetTag(); }, 149},
      {"ClearTag of a string list", [] { StringList().ClearTag(); }, 149},
  };
  for (const auto& c : cases) {
    const std::string report = "Runtime error " + std::to_string(c.code);
    // Each operation ends its own child process, so the loop goes on. The report is matched
    // against what the child writes to standard error.
    EXPECT_EXIT(c.op(), ::testing::ExitedWithCode(c.code), report) << c.name;
  }
}

// ---- Sort ----

TEST_F(LinkedListTest, SortOrdersBothWaysAndKeepsEqualsInPlace) {
  struct Case {
    std::vector<int> values;
    bool ascending;
    std::vector<int> ids;
  };
  // Equal values keep their order in both directions: for 2, 1, 2, 1 descending gives ids 0, 2, 1,
  // 3. Reversing the ascending result 1, 3, 0, 2 would give 2, 0, 3, 1 and fail.
  const std::vector<Case> cases = {
      {{3, 1, 2}, true, {1, 2, 0}},
      {{3, 1, 2}, false, {0, 2, 1}},
      {{2, 1, 2, 1}, true, {1, 3, 0, 2}},
      {{2, 1, 2, 1}, false, {0, 2, 1, 3}},
      {{5, 4, 3, 2, 1}, true, {4, 3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ItemList> list(MakeList(c.values));
    list->Sort(1, c.ascending);
    EXPECT_EQ(list->Ids(), c.ids);
    EXPECT_EQ(list->ReadStatus(), ListStatus::kOk);
  }
}

TEST_F(LinkedListTest, SortWithEqualOrUndefinedKeyChangesNothing) {
  // Key 0 makes every pair equal; 3 and 99 make CompareItems return 32767. Neither may move an
  // element, whichever the direction.
  for (const std::uint16_t key : {std::uint16_t{0}, std::uint16_t{3}, std::uint16_t{99}}) {
    for (bool ascending : {true, false}) {
      std::unique_ptr<ItemList> list(MakeList({4, 9, 1, 7, 1, 0}));
      list->Sort(key, ascending);
      EXPECT_EQ(list->Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5})) << key;
    }
  }
}

TEST_F(LinkedListTest, SortOfEmptyAndSingleLists) {
  ItemList empty;
  empty.Sort(1, true);
  // Sorting an empty list reports kNoCurrent, so a caller that may have one must expect that
  // status.
  EXPECT_EQ(empty.ReadStatus(), ListStatus::kNoCurrent);
  std::unique_ptr<ItemList> one(MakeList({4}));
  one->Sort(1, true);
  EXPECT_EQ(one->ReadStatus(), ListStatus::kOk);
  EXPECT_EQ(one->compares, 0);
  EXPECT_EQ(Values(*one), (std::vector<int>{4}));
}

TEST_F(LinkedListTest, SortKeepsTheCursorOnItsNode) {
  std::unique_ptr<ItemList> list(MakeList({3, 1, 2}));
  list->GoFirst();  // on the 3
  ListNode* node = list->GetCursor();
  list->Sort(1, true);
  // The node itself is moved by its links; its address and its payload stay together. Sorting by
  // swapping payloads would leave the cursor on a different value.
  EXPECT_EQ(list->GetCursor(), node);
  EXPECT_EQ(list->CurrentData()[0], 3);
  EXPECT_EQ(list->GetCursor()->next, nullptr);
  list->SetCursor(nullptr);
  list->Sort(1, false);
  EXPECT_TRUE(list->AtEnd());
}

// The sort as a plain stable insertion sort on an array: each element walks
// back past the ones it strictly precedes.
std::vector<Item> InsertionSort(std::vector<Item> v, std::uint16_t key, bool ascending) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    const Item p = v[i];
    std::size_t j = i;
    while (j > 0) {
      const std::int16_t c = CompareItems(p, v[j - 1], key);
      // Stops at the first element that p does not strictly precede, which keeps ties in order and
      // makes 0 and 32767 behave alike. For 2, 1, 2, 1 ascending, id 1 passes id 0, id 2 stays,
      // and id 3 passes 2 and 0 but stops at 1: 1, 3, 0, 2.
      if (!(ascending ? c == -1 : c == 1)) break;
      v[j] = v[j - 1];
      --j;
    }
    v[j] = p;
  }
  return v;
}

TEST_F(LinkedListTest, SortMatchesStableInsertionSortOnRandomLists) {
  // A fixed seed, so a failing round can be repeated.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    // 200 short lists of 0 to 39 elements, empty ones included, then 100 lists of 200 to 499.
    const int n = round < 200 ? static_cast<int>(rng() % 40) : 200 + static_cast<int>(rng() % 300);
    const int spread = 1 + static_cast<int>(rng() % 4);  // few distinct values: many ties
    std::vector<Item> items;
    for (int i = 0; i < n; ++i) {
      items.push_back(Item{static_cast<std::uint8_t>(rng() % spread),
                           static_cast<std::uint8_t>(rng() % spread),
                           static_cast<std::uint16_t>(i)});
    }
    // Key 3 is undefined on purpose; the sort and the model must both leave the order alone.
    for (std::uint16_t key = 0; key <= 3; ++key) {
      for (bool ascending : {true, false}) {
        ItemList list;
        for (const Item& it : items) list.AddItem(it);
        ListNode* cursor = nullptr;
        if (n > 0) {
          list.GoFirst();
          // Puts the cursor on a random element, from the head (k = 0) to the tail.
          for (int k = static_cast<int>(rng() % n); k > 0; --k) list.GoNext();
          cursor = list.GetCursor();
        }
        // A copy taken before the sort, to show afterwards that the node under the cursor kept its
        // payload.
        const Item at = cursor != nullptr ? ItemList::ItemOf(cursor) : Item{};
        list.Sort(key, ascending);
        // Items also checks the back links and the count, and the ids make this a test of
        // stability, not just of order.
        ASSERT_EQ(list.Items(), InsertionSort(items, key, ascending))
            << "n=" << n << " key=" << key << " ascending=" << ascending;
        EXPECT_EQ(list.GetCursor(), cursor);
        if (cursor != nullptr) {
          EXPECT_EQ(ItemList::ItemOf(cursor), at);
        }
      }
    }
  }
}

TEST_F(LinkedListTest, SortTakesNLogNComparisons) {
  std::mt19937 rng(7);
  ItemList list;
  for (int i = 0; i < 20000; ++i) {
    list.AddItem(Item{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), 0});
  }
  list.Sort(2, true);
  // 20000 * log2(20000) is about 286000; an insertion sort needs about 10^8.
  EXPECT_LT(list.compares, 300000);
  const auto items = list.Items();
  for (std::size_t i = 1; i < items.size(); ++i) {
    // Checking neighbours is enough, since the comparison is transitive. The ids are all 0 here,
    // so this checks order but not stability.
    ASSERT_LE(CompareItems(items[i - 1], items[i], 2), 0);
  }
}

}  // namespace
}  // namespace grimwell
