#include "web/stored_writes.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_writes.h"

namespace grimwell::platform {
namespace {

// What the page answers for a write (page/grimwell-storage.js).
enum PageStoreAnswer : int {
  kStored = 0,          // stored, or not a file of the storage
  kStorageFull = 1,     // the storage's quota is used up
  kStorageRefused = 2,  // denied, or gone from under the page
};

// clang-format off
EM_ASYNC_JS(int, PageStoreWrite, (int fd), {
  return await Module.grimwellPage.storeWrite(fd);
});
// clang-format on

// Writes with write(2), then hands the file as it now is to the storage;
// returns what write(2) returned, or -1 (ENOSPC when the storage is full,
// else EIO) when the storage refuses. A refused write that appended to the
// file is taken back whole: the file is cut back to its old end, the offset
// put back there.
ssize_t StoredWrite(int fd, const void* data, std::size_t size) {
  struct stat before {};
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  const bool appends = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) && at == before.st_size;
  const ssize_t n = ::write(fd, data, size);
  if (n <= 0) return n;
  const int answer = PageStoreWrite(fd);
  if (answer == kStored) return n;
  if (appends && ::ftruncate(fd, before.st_size) == 0) ::lseek(fd, at, SEEK_SET);
  errno = answer == kStorageFull ? ENOSPC : EIO;
  return -1;
}

}  // namespace

void StoreEachWrite() {
  SetWriteFunction(&StoredWrite);
}

}  // namespace grimwell::platform
