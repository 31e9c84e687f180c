// An index larger than the record file's read buffer loads record for
// record, also the records that lie across the buffer's refills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/index_file.h"
#include "catalogue/spell_list.h"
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
  bool failed = true;
  LoadIndexFile(ShortString(dir.File("BIG.IDX")), list, failed);
  ASSERT_FALSE(failed);
  ASSERT_EQ(list.GetCount(), kRecords);
  int i = 0;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->Next, ++i) {
    std::uint8_t got[kSpellRecordSize];
    SpellList::RecordBytesOf(n, got);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(got), kSpellRecordSize), expected[i])
        << "record " << i;
  }
}

}  // namespace
}  // namespace grimwell
