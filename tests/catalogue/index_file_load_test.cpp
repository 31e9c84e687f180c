// An index larger than the record file's read buffer loads record for
// record, also the records that lie across the buffer's refills; and the
// load, which reads the file whole into a block and makes the spells'
// nodes with the memory budget of them all taken at once, leaves the list,
// the status, the budget and what the list shows, sorts and saves as adding
// the records one by one leaves them. A loaded index outlives changes to
// its file by other processes, and its block goes with the last of its
// spells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
#include "pc/memory.h"
#include "platform/record_file.h"
#include "support/process_memory.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

using testing::MemoryAt;
using testing::StillHolds;
using testing::TempDir;
using testing::VirtualMachineTest;

class IndexFileLoadTest : public VirtualMachineTest {};

TEST_F(IndexFileLoadTest, EveryRecordOfALargeIndexLoadsAsWritten) {
  TempDir dir;
  constexpr int kRecords = 2000;  // 144,000 bytes: records lie across each 64 KiB refill
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < kRecords; ++i) {
    std::string record(kSpellRecordSize, '\0');
    for (int b = 0; b < kSpellRecordSize; ++b)
      record[static_cast<std::size_t>(b)] = static_cast<char>((i * 7 + b * 13) & 0xFF);
    record[0] = static_cast<char>(i % 61);  // a name length the list keeps as it is
    bytes += record;
    expected.push_back(record);
  }
  dir.Write("BIG.IDX", bytes);
  SpellList list;
  bool failed = !LoadIndexFile(ShortString(dir.File("BIG.IDX")), list);
  ASSERT_FALSE(failed);
  ASSERT_EQ(list.GetCount(), kRecords);
  int i = 0;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->next, ++i) {
    std::uint8_t got[kSpellRecordSize];
    SpellList::RecordBytesOf(n, got);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(got), kSpellRecordSize), expected[i])
        << "record " << i;
  }
}

// The plain load: one record read and added at a time.
void PlainLoad(const std::string& path, SpellList& list, bool& failed) {
  platform::RecordFile file(kSpellRecordSize);
  failed = !file.OpenRead(path);
  while (!failed && file.Position() < file.Size()) {
    std::uint8_t record[kSpellRecordSize];
    failed = !file.Read(record);
    if (!failed) {
      list.Add(record);
      failed = list.ReadStatus() != ListStatus::kOk;
    }
  }
}

// Each spell in list order as the list gives it: the tag and the record as
// read (CopyCurrent), and when asked the record as shown (CurrentRecord:
// the name held at 60).
enum class Shown { kNo, kYes };
std::vector<std::string> Records(SpellList& list, Shown shown = Shown::kYes) {
  std::vector<std::string> out;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    std::uint8_t got[kSpellRecordSize + 1];
    list.SetCursor(const_cast<ListNode*>(n));
    list.CopyCurrent(got);
    std::string spell(reinterpret_cast<const char*>(got), sizeof got);
    if (shown == Shown::kYes) {
      spell.append(reinterpret_cast<const char*>(list.CurrentRecord()), kSpellRecordSize);
    }
    out.push_back(spell);
  }
  return out;
}

TEST_F(IndexFileLoadTest, TheLoadEndsAsAddingRecordByRecordEnds) {
  TempDir dir;
  std::mt19937 rng(1224);
  auto& memory = pc::TheMemory();
  const std::int64_t cost = NodeBudget(kSpellElementSize);
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Up to 4000 records (several buffers), sometimes with a short last one.
    const int records = static_cast<int>(rng() % (round % 10 == 0 ? 4000 : 40));
    std::string bytes;
    for (int i = 0; i < records * kSpellRecordSize; ++i) bytes += static_cast<char>(rng());
    // Half the names alike but for one character, so that the order turns
    // on their lengths (any of 0 to 255, held at 60) and on their levels.
    for (int i = 0; i < records; ++i) {
      if (rng() % 2 != 0) continue;
      const auto at = static_cast<std::size_t>(i) * kSpellRecordSize;
      for (int c = 1; c <= kSpellNameMax; ++c) bytes[at + static_cast<std::size_t>(c)] = 'N';
      bytes[at + 1 + rng() % kSpellNameMax] = static_cast<char>('A' + rng() % 3);
      bytes[at + 61] = static_cast<char>(rng() % 3);
    }
    if (rng() % 4 == 0) bytes += std::string(1 + rng() % (kSpellRecordSize - 1), 'x');
    dir.Write("R.IDX", bytes);
    // A budget for some of the nodes, with any rest: below and above the
    // element size a node is first checked against, and below its cost.
    const std::int64_t budget = memory.Budget();
    const bool short_budget = rng() % 2 == 0;
    const std::int64_t room = short_budget
                                  ? static_cast<std::int64_t>(rng() % (records + 2)) * cost +
                                        static_cast<std::int64_t>(rng() % cost)
                                  : budget - memory.Used();
    const std::uint16_t key = rng() % 2 == 0 ? kSortByLevel : kSortByName;
    const bool ascending = rng() % 2 == 0;
    std::vector<std::string> want;
    std::vector<std::string> want_sorted;
    bool want_failed = false;
    std::int64_t want_used = 0;
    {
      SpellList list;
      memory.SetBudget(memory.Used() + room);
      PlainLoad(dir.File("R.IDX"), list, want_failed);
      want_used = memory.Used();
      want = Records(list, Shown::kNo);
      list.Sort(key, ascending);
      want_sorted = Records(list);
    }
    const std::int64_t used_before = memory.Used();
    const std::uint8_t* block = nullptr;
    std::string block_bytes;
    {
      SpellList list;
      const bool failed = !LoadIndexFile(ShortString(dir.File("R.IDX")), list);
      ASSERT_EQ(failed, want_failed);
      ASSERT_EQ(memory.Used(), want_used);
      if (list.GetCount() > 0) {
        block = list.GetHead()->element;
        block_bytes = MemoryAt(block, kSpellRecordSize);
        ASSERT_FALSE(block_bytes.empty());
      }
      ASSERT_EQ(Records(list, Shown::kNo), want);
      // Sorted under the same budget (by an array of the nodes, or by the
      // list's merge when the array does not fit), in the same order, before
      // any record is handed out.
      list.Sort(key, ascending);
      ASSERT_EQ(Records(list), want_sorted);
    }
    ASSERT_EQ(memory.Used(), used_before);
    // The block went with the list (the records lay in it: nothing else
    // of the list lay in that memory).
    if (block != nullptr) {
      EXPECT_FALSE(StillHolds(block, block_bytes));
    }
    memory.SetBudget(budget);
    refused += static_cast<int>(want.size()) < records ? 1 : 0;
  }
  EXPECT_GT(refused, 50);
}

// An index of n records, each different, with names of every length the
// list keeps and some it holds at 60.
std::string MadeIndex(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    std::string record(kSpellRecordSize, '\0');
    for (int b = 0; b < kSpellRecordSize; ++b)
      record[static_cast<std::size_t>(b)] = static_cast<char>('A' + (i * 7 + b * 3) % 26);
    record[0] = static_cast<char>(i % 70);
    record[61] = static_cast<char>(i % 10);  // the level
    bytes += record;
  }
  return bytes;
}

// Another process truncates the loaded index, or writes it anew or in
// place: the catalogue stays as it was loaded, tags and order included, and
// saves the very bytes it loaded.
TEST_F(IndexFileLoadTest, ALoadedIndexOutlivesAnotherProcessChangingItsFile) {
  const char* const commands[] = {
      "truncate -s 0 %s",
      ": > %s",
      "printf 'other bytes' > %s",
      "head -c 5000 /dev/zero | dd of=%s conv=notrunc status=none",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    TempDir dir;
    const std::string bytes = MadeIndex(3000);
    dir.Write("LIVE.IDX", bytes);
    SpellList list;
    ASSERT_TRUE(LoadIndexFile(ShortString(dir.File("LIVE.IDX")), list));
    const std::vector<std::string> loaded = Records(list);
    list.GoFirst();
    list.ToggleTag();
    const std::vector<std::string> tagged = Records(list);

    char line[512];
    const std::string quoted = "'" + dir.File("LIVE.IDX") + "'";
    std::snprintf(line, sizeof line, command, quoted.c_str());
    ASSERT_EQ(std::system(line), 0) << line;
    ASSERT_NE(dir.Read("LIVE.IDX"), bytes) << "the file did not change";

    EXPECT_EQ(Records(list), tagged);
    ASSERT_TRUE(SaveIndexFile(ShortString(dir.File("SAVED.IDX")), list));
    EXPECT_EQ(dir.Read("SAVED.IDX"), bytes);
    list.Sort(kSortByName, true);
    list.Sort(kSortByLevel, false);
    list.Sort(kSortByLevel, true);
    ASSERT_TRUE(SaveIndexFile(ShortString(dir.File("SORTED.IDX")), list));
    SpellList again;
    ASSERT_TRUE(LoadIndexFile(ShortString(dir.File("SORTED.IDX")), again));
    again.Sort(kSortByName, true);
    list.Sort(kSortByName, true);
    EXPECT_EQ(Records(again).size(), loaded.size());
    list.GoFirst();
    list.ClearTag();
    EXPECT_EQ(Records(again), Records(list));
  }
}

// The block of a file goes with the last spell whose record lies in it,
// and the budget with every spell; a list may hold several files' blocks at
// once, and spells of its own among them.
TEST_F(IndexFileLoadTest, AFilesBlockGoesWithItsLastSpell) {
  TempDir dir;
  dir.Write("ONE.IDX", MadeIndex(300));
  dir.Write("TWO.IDX", MadeIndex(200));
  auto& memory = pc::TheMemory();
  const std::int64_t used = memory.Used();
  SpellList list;
  ASSERT_TRUE(LoadIndexFile(ShortString(dir.File("ONE.IDX")), list));
  const std::uint8_t* one = list.GetHead()->element;
  ASSERT_TRUE(LoadIndexFile(ShortString(dir.File("TWO.IDX")), list));
  const std::uint8_t* two = list.GetCursor()->element;
  const std::string one_bytes = MemoryAt(one, kSpellRecordSize);
  const std::string two_bytes = MemoryAt(two, kSpellRecordSize);
  EXPECT_EQ(list.GetCount(), 500);
  EXPECT_EQ(memory.Used(), used + 500 * NodeBudget(kSpellElementSize));
  EXPECT_TRUE(StillHolds(one, one_bytes));
  EXPECT_TRUE(StillHolds(two, two_bytes));
  list.AddRecord(SpellRecord());  // a spell of its own among them
  // The first file's spells but one, then that one.
  list.GoFirst();
  for (int i = 0; i < 299; ++i) list.DeleteCurrent();
  EXPECT_TRUE(StillHolds(one, one_bytes));
  list.GoFirst();
  list.DeleteCurrent();
  EXPECT_FALSE(StillHolds(one, one_bytes));
  EXPECT_TRUE(StillHolds(two, two_bytes));
  EXPECT_EQ(list.GetCount(), 201);
  list.GoFirst();
  list.DeleteToEnd();
  EXPECT_FALSE(StillHolds(two, two_bytes));
  EXPECT_EQ(memory.Used(), used);
  // A load refused part-way reads and holds the records it added only.
  memory.SetBudget(used + 10 * NodeBudget(kSpellElementSize));
  EXPECT_FALSE(LoadIndexFile(ShortString(dir.File("ONE.IDX")), list));
  EXPECT_EQ(list.GetCount(), 10);
  memory.SetBudget(used + NodeBudget(kSpellElementSize) - 1);
  list.GoFirst();
  list.DeleteToEnd();
  EXPECT_FALSE(LoadIndexFile(ShortString(dir.File("ONE.IDX")), list));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(memory.Used(), used);
}

// A name longer than 60 is held at 60 in the record as the load reads it:
// every reader sees at most 60 characters, none writes, and the save gives
// the length as read.
TEST_F(IndexFileLoadTest, ALongNameIsHeldAt60AndSavedAsRead) {
  TempDir dir;
  std::string bytes = MadeIndex(100);
  bytes[0] = 65;
  bytes[kSpellRecordSize] = static_cast<char>(255);
  dir.Write("LONG.IDX", bytes);
  SpellList list;
  ASSERT_TRUE(LoadIndexFile(ShortString(dir.File("LONG.IDX")), list));
  list.GoFirst();
  EXPECT_EQ(list.CurrentSpell().Name().size(), 60u);
  EXPECT_EQ(list.CurrentText()[0], 60);
  EXPECT_EQ(list.CurrentRecord()[0], 60);
  list.GoNext();
  EXPECT_EQ(list.CurrentData()[0], 60);
  ASSERT_TRUE(SaveIndexFile(ShortString(dir.File("LONG2.IDX")), list));
  EXPECT_EQ(dir.Read("LONG2.IDX"), bytes);
}

}  // namespace
}  // namespace grimwell
