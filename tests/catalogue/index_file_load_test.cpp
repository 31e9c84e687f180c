// An index larger than the record file's read buffer loads record for
// record, also the records that lie across the buffer's refills; and the
// load, which takes the records from the file's buffer in runs with the
// memory budget of a run taken at once, leaves the list, the status and the
// budget as adding the records one by one leaves them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
#include "platform/dos_file.h"
#include "platform/memory.h"
#include "support/virtual_machine.h"

namespace grimwell {
namespace {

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

std::vector<std::string> Records(SpellList& list) {
  std::vector<std::string> out;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    std::uint8_t got[kSpellRecordSize + 1];
    list.SetCursor(const_cast<ListNode*>(n));
    list.CopyCurrent(got);
    out.emplace_back(reinterpret_cast<const char*>(got), sizeof got);
  }
  return out;
}

TEST_F(IndexFileLoadTest, TheLoadEndsAsAddingRecordByRecordEnds) {
  TempDir dir;
  std::mt19937 rng(1224);
  auto& memory = platform::TheMemory();
  const std::int64_t cost = NodeBudget(kSpellElementSize);
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Up to 4000 records (several buffers), sometimes with a short last one.
    const int records = static_cast<int>(rng() % (round % 10 == 0 ? 4000 : 40));
    std::string bytes;
    for (int i = 0; i < records * kSpellRecordSize; ++i) bytes += static_cast<char>(rng());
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
    std::vector<std::string> want;
    bool want_failed = false;
    std::int64_t want_used = 0;
    {
      SpellList list;
      memory.SetBudget(memory.Used() + room);
      PlainLoad(dir.File("R.IDX"), list, want_failed);
      want_used = memory.Used();
      want = Records(list);
    }
    SpellList list;
    bool failed = !LoadIndexFile(ShortString(dir.File("R.IDX")), list);
    ASSERT_EQ(failed, want_failed);
    ASSERT_EQ(memory.Used(), want_used);
    ASSERT_EQ(Records(list), want);
    memory.SetBudget(budget);
    refused += static_cast<int>(want.size()) < records ? 1 : 0;
  }
  EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace grimwell
