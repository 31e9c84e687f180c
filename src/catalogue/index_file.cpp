#include "catalogue/index_file.h"

#include <utility>

#include "platform/mapped_file.h"
#include "platform/record_file.h"

namespace grimwell {

bool LoadIndexFile(const ShortString& file_name, SpellList& list) {
  // The records stay in the file's pages where the file can be mapped and
  // held (mapped_file.h): no fresh memory for them, and no copy.
  if (auto mapped = platform::MappedFile::Open(file_name.view());
      mapped != nullptr && mapped->Size() >= kSpellRecordSize) {
    const bool whole = mapped->Size() % kSpellRecordSize == 0;
    list.AddMappedRecords(std::move(mapped));
    return list.TakeStatus() == ListStatus::kOk && whole;
  }
  platform::RecordFile file(kSpellRecordSize);
  if (!file.OpenRead(file_name.view())) return false;
  bool failed = false;
  // The nodes of the whole file in one allocation; the records go from the
  // file's buffer straight into them, as many at a time as it holds.
  list.Reserve(static_cast<std::size_t>(file.Size() / kSpellRecordSize));
  while (!failed && file.Position() < file.Size()) {
    const std::uint8_t* records = nullptr;
    std::size_t count = 0;
    const auto left = static_cast<std::size_t>(
        (file.Size() - file.Position() + kSpellRecordSize - 1) / kSpellRecordSize);
    failed = !file.ReadRecords(left, records, count);
    if (!failed) {
      list.AddRecords(records, count);
      failed = list.TakeStatus() != ListStatus::kOk;
    }
  }
  file.Close();
  return !failed;
}

bool SaveIndexFile(const ShortString& file_name, SpellList& list) {
  list.GoFirst();
  list.TakeStatus();  // an empty list leaves no status behind
  platform::RecordFile file(kSpellRecordSize);
  if (!file.Create(file_name.view())) return false;
  bool failed = false;
  while (!failed && !list.AtEnd()) {
    std::uint8_t record[kSpellRecordSize];
    SpellList::RecordBytesOf(list.GetCursor(), record);
    failed = !file.Write(record);
    if (!failed) {
      list.GoNext();
      failed = list.TakeStatus() != ListStatus::kOk;
    }
  }
  // Only a complete save takes the old file's place.
  if (!failed) failed = !file.Commit();
  file.Close();
  return !failed;
}

}  // namespace grimwell
