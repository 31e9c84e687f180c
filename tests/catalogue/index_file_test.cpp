/*
 * Checks that an index file loaded into a list and saved again keeps the 72 bytes of each record,
 * and what a failure on either way leaves behind. The tests build file contents with RecordBytes,
 * load them into a SpellList and compare its names, count, cursor and status, or the bytes saved
 * from it. A failed load keeps the records added before the failure, while a failed save leaves
 * the directory as it was. The memory budget and the write faults are state outside the list, so a
 * test must set them before the call they are meant to hit.
 */
#include "catalogue/index_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/memory.h"
#include "support/virtual_machine.h"
#include "virtual/file_faults.h"

namespace grimwell {
namespace {

using testing::TempDir;
using testing::VirtualMachineTest;

// The 72 bytes of a record: a name with filler behind it that must survive a
// load and a save, and every other field set.
std::string RecordBytes(std::string_view name, std::uint8_t level, std::uint8_t filler) {
  std::uint8_t b[72];
  // Filling first gives the bytes behind a short name a known value, which FromBytes and ToBytes
  // must carry through.
  std::memset(b, filler, sizeof b);
  SpellRecord r = SpellRecord::FromBytes(b);
  r.SetName(name);
  r.level = level;
  r.schools = 0x00011001u * filler;
  r.reversible = filler & 1;
  // The remainder keeps this within 0 to 18: filler 0xA5 (165) gives 13, and 0x5A (90) gives 14.
  r.text_file = static_cast<std::uint8_t>(filler % 19);
  r.text_position = 0x10203u * filler;
  r.ToBytes(b);
  return std::string(reinterpret_cast<char*>(b), 72);
}

// Follows the node links instead of the cursor, so a test can still check where a load or save
// left the cursor.
std::vector<std::string> Names(SpellList& list) {
  std::vector<std::string> out;
  for (const ListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    out.push_back(SpellList::RecordOf(n).Name().str());
  }
  return out;
}

// The iterator's order is unspecified, so comparing the result with a fixed vector works only for
// a directory of at most one entry.
std::vector<std::string> DirEntries(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    out.push_back(e.path().filename().string());
  }
  return out;
}

using IndexFileTest = VirtualMachineTest;

TEST_F(IndexFileTest, LoadAppendsEveryRecordInOrder) {
  TempDir dir;
  dir.Write("MAGE.IDX", RecordBytes("Sleep", 1, 3) + RecordBytes("Web", 2, 4));
  SpellList list;
  // The temporary string lives until the end of this full expression, so its data stays valid
  // while the record is built from it.
  list.AddRecord(SpellRecord::FromBytes(
      reinterpret_cast<const std::uint8_t*>(RecordBytes("Kept", 0, 1).data())));
  bool failed = !LoadIndexFile(dir.File("MAGE.IDX"), list);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Kept", "Sleep", "Web"}));
  EXPECT_EQ(list.CurrentSpell().Name(), "Web");
  EXPECT_FALSE(list.IsTagged());
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
}

TEST_F(IndexFileTest, SizesThatAreNotWholeRecords) {
  struct Case {
    const char* name;
    std::string bytes;
    bool failed;
    int count;
  };
  // Whole records before a short tail are kept though the load fails: 73 bytes give one record and
  // a failure, 71 bytes give none. Zero bytes are a valid index of no spells.
  const std::vector<Case> cases = {
      {"empty file", "", false, 0},
      {"one record and one byte", RecordBytes("Sleep", 1, 2) + "x", true, 1},
      {"a short record only", std::string(71, 'a'), true, 0},
      {"two records", RecordBytes("A", 1, 2) + RecordBytes("B", 1, 2), false, 2},
  };
  TempDir dir;
  for (const auto& c : cases) {
    dir.Write("T.IDX", c.bytes);
    SpellList list;
    bool failed = !LoadIndexFile(dir.File("T.IDX"), list);
    EXPECT_EQ(failed, c.failed) << c.name;
    EXPECT_EQ(list.GetCount(), c.count) << c.name;
  }
}

TEST_F(IndexFileTest, MissingFileFailsAndLeavesTheList) {
  TempDir dir;
  SpellList list;
  list.AddRecord(SpellRecord());
  bool failed = !LoadIndexFile(dir.File("NONE.IDX"), list);
  EXPECT_TRUE(failed);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(IndexFileTest, LoadStopsWhenMemoryRefusesARecord) {
  TempDir dir;
  dir.Write("T.IDX", RecordBytes("A", 1, 2) + RecordBytes("B", 1, 2) + RecordBytes("C", 1, 2));
  // The budget covers memory already in use too, so exactly two nodes fit only if nothing else is
  // held; the third record is then refused.
  pc::TheMemory().SetBudget(2 * NodeBudget(kSpellElementSize));
  SpellList list;
  bool failed = !LoadIndexFile(dir.File("T.IDX"), list);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
}

TEST_F(IndexFileTest, SaveWritesTheRecordsAsLoadedWithoutTags) {
  TempDir dir;
  std::string raw = RecordBytes("Sleep", 1, 0xA5) + RecordBytes("Web", 2, 0x5A);
  std::string overlong = RecordBytes("", 3, 0x33);
  // The length byte exceeds the 60 characters a name can hold; the save must write back 201, not
  // the held length.
  overlong[0] = static_cast<char>(201);  // kept as read
  for (int i = 1; i <= 60; ++i) overlong[i] = static_cast<char>('a' + i % 26);
  raw += overlong;
  dir.Write("IN.IDX", raw);

  SpellList list;
  bool failed = !LoadIndexFile(dir.File("IN.IDX"), list);
  ASSERT_FALSE(failed);
  list.GoFirst();
  list.SetTag();
  list.GoNext();
  list.GoNext();
  list.SetTag();

  failed = !SaveIndexFile(dir.File("OUT.IDX"), list);
  EXPECT_FALSE(failed);
  // The save moves the list's cursor past the last spell, so a caller that needs a current spell
  // must set it again.
  EXPECT_TRUE(list.AtEnd());
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
  // Two spells are tagged, yet the file must be 3 * 72 = 216 bytes, with no room for a tag.
  EXPECT_EQ(dir.Read("OUT.IDX"), raw);

  SpellList again;
  failed = !LoadIndexFile(dir.File("OUT.IDX"), again);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Names(again), Names(list));
  for (again.GoFirst(); !again.AtEnd(); again.GoNext()) EXPECT_FALSE(again.IsTagged());
}

TEST_F(IndexFileTest, EmptyListSavesAnEmptyFileOverTheOldOne) {
  TempDir dir;
  dir.Write("OLD.IDX", RecordBytes("Sleep", 1, 2));
  SpellList list;
  bool failed = !SaveIndexFile(dir.File("OLD.IDX"), list);
  EXPECT_FALSE(failed);
  EXPECT_EQ(dir.Read("OLD.IDX"), "");
  EXPECT_EQ(list.ReadStatus(), ListStatus::kOk);
  EXPECT_EQ(DirEntries(dir), (std::vector<std::string>{"OLD.IDX"}));
}

TEST_F(IndexFileTest, FailedSaveLeavesTheOldFileExactlyAsItWas) {
  TempDir dir;
  const std::string old = RecordBytes("Old one", 1, 7) + RecordBytes("Old two", 2, 8);
  dir.Write("BOOK.IDX", old);
  SpellList list;
  for (int i = 0; i < 10; ++i) {
    list.AddRecord(SpellRecord::FromBytes(
        reinterpret_cast<const std::uint8_t*>(RecordBytes("New", 1, 9).data())));
  }
  // The limit of 226 bytes falls 10 bytes into the fourth record, which spans 216 to 288, so the
  // save breaks off inside a record.
  platform::FailWritesAfter(3 * 72 + 10);  // the fourth record fails
  bool failed = !SaveIndexFile(dir.File("BOOK.IDX"), list);
  platform::ClearFileFaults();
  EXPECT_TRUE(failed);
  EXPECT_EQ(dir.Read("BOOK.IDX"), old);
  // A single entry also shows that no partly written file stays beside the old one.
  EXPECT_EQ(DirEntries(dir), (std::vector<std::string>{"BOOK.IDX"}));

  // A failed save under a new name leaves no file at all.
  platform::FailWritesAfter(72);
  failed = !SaveIndexFile(dir.File("NEW.IDX"), list);
  platform::ClearFileFaults();
  EXPECT_TRUE(failed);
  EXPECT_EQ(DirEntries(dir), (std::vector<std::string>{"BOOK.IDX"}));

  // The same save without the fault replaces the old file.
  failed = !SaveIndexFile(dir.File("BOOK.IDX"), list);
  EXPECT_FALSE(failed);
  EXPECT_EQ(dir.Read("BOOK.IDX").size(), 10u * 72);
}

TEST_F(IndexFileTest, SaveIntoAMissingDirectoryFails) {
  TempDir dir;
  SpellList list;
  list.AddRecord(SpellRecord());
  bool failed = !SaveIndexFile(dir.File("NODIR/X.IDX"), list);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "NODIR"));
}

}  // namespace
}  // namespace grimwell
