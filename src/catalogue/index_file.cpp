#include "catalogue/index_file.h"

#include <utility>

#include "platform/file_block.h"
#include "platform/record_file.h"

namespace grimwell {

namespace {

// Loads the file where its block cannot be had: the records go from the
// record file's buffer into memory of the list's own, as many at a time as
// the buffer holds. Returns false as LoadIndexFile does.
bool LoadByRecords(const ShortString& file_name, SpellList& list) {
  platform::RecordFile file(kSpellRecordSize);
  if (!file.OpenRead(file_name.view())) return false;
  bool failed = false;
  list.Reserve(static_cast<std::size_t>(file.Size() / kSpellRecordSize));
  while (!failed && file.Position() < file.Size()) {
    const std::uint8_t* records = nullptr;
    std::size_t count = 0;
    const auto left = static_cast<std::size_t>(
        (file.Size() - file.Position() + kSpellRecordSize - 1) / kSpellRecordSize);
    failed = !file.ReadRecords(left, records, count);
    if (!failed) {
      list.AddRecords(records, count);
      failed = list.ReadStatus() != ListStatus::kOk;
    }
  }
  file.Close();
  return !failed;
}

}  // namespace

bool LoadIndexFile(const ShortString& file_name, SpellList& list) {
  // The file is read once, whole, into a block the list then owns, and the
  // records stay there: only the spells' nodes are made. Only the records
  // the memory budget has room for are read; the load fails at the first
  // one it has none for, as record by record.
  platform::FileBlock file;
  if (!file.Open(file_name.view())) return false;
  const auto size = static_cast<std::uint64_t>(file.FileSize());
  const auto records = static_cast<std::size_t>(size / kSpellRecordSize);
  const std::size_t fit = list.SpellsThatFit(records);
  const platform::FileBlock::ReadEnd end = file.Read(fit * kSpellRecordSize);
  if (end == platform::FileBlock::ReadEnd::kNoMemory) return LoadByRecords(file_name, list);
  list.AddBlockRecords(std::move(file), records);
  if (list.ReadStatus() != ListStatus::kOk) return false;
  // A read that failed, or a short last record.
  return end == platform::FileBlock::ReadEnd::kRead && size % kSpellRecordSize == 0;
}

bool SaveIndexFile(const ShortString& file_name, SpellList& list) {
  list.GoFirst();
  list.ReadStatus();  // an empty list leaves no status behind
  platform::RecordFile file(kSpellRecordSize);
  if (!file.Create(file_name.view())) return false;
  bool failed = false;
  while (!failed && !list.AtEnd()) {
    std::uint8_t record[kSpellRecordSize];
    SpellList::RecordBytesOf(list.GetCursor(), record);
    failed = !file.Write(record);
    if (!failed) {
      list.GoNext();
      failed = list.ReadStatus() != ListStatus::kOk;
    }
  }
  // Only a complete save takes the old file's place.
  if (!failed) failed = !file.Commit();
  file.Close();
  return !failed;
}

}  // namespace grimwell
