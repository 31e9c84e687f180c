#include "support/failing_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace grimwell::testing {

FailingRead::FailingRead(std::string_view bytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t data_pages = (bytes.size() + page - 1) / page;
  const std::size_t size = (data_pages + 1) * page;
  // The offset of a spell's description is 32 bits wide: look for room low.
  for (std::uintptr_t hint = 0x20000000; hint <= 0x70000000 && map_ == nullptr;
       hint += 0x10000000) {
    void* p = ::mmap(reinterpret_cast<void*>(hint), size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) continue;
    if (reinterpret_cast<std::uintptr_t>(p) + size > 0xFFFFFFFFu) {
      ::munmap(p, size);
      continue;
    }
    map_ = p;
  }
  if (map_ == nullptr) return;
  map_size_ = size;
  auto* base = static_cast<char*>(map_);
  char* last_page = base + data_pages * page;
  char* start = last_page - bytes.size();
  if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
  // The page after the bytes goes, so reading past them fails.
  ::munmap(last_page, page);
  map_size_ = data_pages * page;
  offset_ = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(start));

  // Make sure the bytes read back and the read after them fails.
  const int fd = ::open(kPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string got(bytes.size() + 1, '\0');
  const ssize_t n = ::pread(fd, got.data(), got.size(), static_cast<off_t>(offset_));
  char one = 0;
  const ssize_t after =
      ::pread(fd, &one, 1, static_cast<off_t>(offset_) + static_cast<off_t>(bytes.size()));
  ::close(fd);
  usable_ = n == static_cast<ssize_t>(bytes.size()) &&
            std::string_view(got.data(), bytes.size()) == bytes && after < 0;
}

FailingRead::~FailingRead() {
  if (map_ != nullptr && map_size_ != 0) ::munmap(map_, map_size_);
}

}  // namespace grimwell::testing
