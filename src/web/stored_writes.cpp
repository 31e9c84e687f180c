#include "web/stored_writes.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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

// What a file was when a write last handed it to the storage, by
// descriptor.
struct StoredFile {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;  // -1: never stored through this descriptor
};
std::vector<StoredFile> stored_files;

// Reports whether the write that made the file of fd now as it is hands it
// to the storage. The storage takes a file whole, so handing it over at
// every write of a long run of appends would store its bytes over and over
// (a Write of descriptions in blocks, quadratic in its length); appends
// hand it over once it has grown to twice what was last stored, so the
// bytes its writes store stay within twice the file's own. Any other write
// (into the middle, or to a file that shrank) hands it over at once. The
// rest is stored at the program's fsync and at each wait for a key, with
// the whole directory.
bool StoreNow(int fd, off_t size_before, const struct stat& after, bool appended) {
  if (fd < 0) return true;
  const auto at = static_cast<std::size_t>(fd);
  if (at >= stored_files.size()) stored_files.resize(at + 1);
  StoredFile& last = stored_files[at];
  const bool grew = last.size >= 0 && last.device == after.st_dev && last.inode == after.st_ino &&
                    size_before >= last.size;
  if (appended && grew && after.st_size < 2 * last.size) return false;
  last = StoredFile{after.st_dev, after.st_ino, after.st_size};
  return true;
}

// Forgets what was stored of the file of fd: its next write hands it over.
void ForgetStored(int fd) {
  if (fd >= 0 && static_cast<std::size_t>(fd) < stored_files.size()) {
    stored_files[static_cast<std::size_t>(fd)] = StoredFile{};
  }
}

// Writes with write(2), then hands the file as it now is to the storage
// where StoreNow says so; returns what write(2) returned, or -1 (ENOSPC
// when the storage is full, else EIO) when the storage refuses. A refused
// write that appended to the file is taken back whole: the file is cut back
// to its old end, the offset put back there.
ssize_t StoredWrite(int fd, const void* data, std::size_t size) {
  struct stat before {};
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  const bool appends = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) && at == before.st_size;
  const ssize_t n = ::write(fd, data, size);
  if (n <= 0) return n;
  struct stat after {};
  if (::fstat(fd, &after) == 0 && !StoreNow(fd, before.st_size, after, appends)) return n;
  const int answer = PageStoreWrite(fd);
  if (answer == kStored) return n;
  ForgetStored(fd);
  if (appends && ::ftruncate(fd, before.st_size) == 0) ::lseek(fd, at, SEEK_SET);
  errno = answer == kStorageFull ? ENOSPC : EIO;
  return -1;
}

}  // namespace

void StoreEachWrite() {
  SetWriteFunction(&StoredWrite);
}

}  // namespace grimwell::platform
