// Index files (".IDX"): the catalogue on disk, the 72-byte spell records one
// after another with no header, no trailer and no tags.
#pragma once

#include "base/short_string.h"
#include "catalogue/spell_list.h"

namespace grimwell {

// Appends the file's records to the list. False when the file cannot be
// opened, a read fails (a short last record included) or the list refuses a
// record; the records added before the failure stay in the list.
[[nodiscard]] bool LoadIndexFile(const ShortString& file_name, SpellList& list);

// Writes the list's records, in list order and without tags, to the file.
// The records go to a temporary file beside it, which replaces the old file
// only once every record is written and flushed: a failed save leaves any old
// file exactly as it was and no partial file under the name. After a complete
// save the cursor is off the list. False when the save failed.
[[nodiscard]] bool SaveIndexFile(const ShortString& file_name, SpellList& list);

}  // namespace grimwell
