#include "catalogue/index_file.h"

#include "platform/dos_file.h"

namespace grimwell {

void LoadIndexFile(const ShortString& file_name, SpellList& list, bool& failed) {
  platform::RecordFile file(kSpellRecordSize);
  failed = !file.OpenRead(file_name.view());
  if (failed) return;
  while (!failed) {
    if (file.Position() >= file.Size()) break;
    std::uint8_t record[kSpellRecordSize];
    failed = !file.Read(record);
    if (!failed) {
      list.Add(record);
      failed = list.ReadStatus() != kListOk;
    }
  }
  file.Close();
}

void SaveIndexFile(const ShortString& file_name, SpellList& list, bool& failed) {
  list.GoFirst();
  list.ReadStatus();  // an empty list leaves no status behind
  platform::RecordFile file(kSpellRecordSize);
  failed = !file.Create(file_name.view());
  if (failed) return;
  while (!failed && !list.AtEnd()) {
    std::uint8_t record[kSpellRecordSize];
    SpellList::RecordBytesOf(list.GetCursor(), record);
    failed = !file.Write(record);
    if (!failed) {
      list.GoNext();
      failed = list.ReadStatus() != kListOk;
    }
  }
  // Only a complete save takes the old file's place.
  if (!failed) failed = !file.Commit();
  file.Close();
}

}  // namespace grimwell
