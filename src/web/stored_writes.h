// The file layer's writes in the page: a write to a file of the browser's
// storage hands the file to the storage before it returns (a run of appends
// each time the file has doubled, as the storage takes a file whole; the
// rest goes with the program's fsync). A write the storage refuses (full,
// denied, or cleared under the page) fails as on a full disk, with none of
// its bytes left in the file, so that the program's own messages and retry
// questions come there, as in the terminal; what the storage held before
// stays as it was.
#pragma once

namespace grimwell::platform {

// Puts the stored write in the place of the file layer's write(2)
// (file_writes.h).
void StoreEachWrite();

}  // namespace grimwell::platform
