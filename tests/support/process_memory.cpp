/*
 * Copies the process's memory out through a file read and compares it with expected bytes.
 */
#include "support/process_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace grimwell::testing {

std::string MemoryAt(const void* address, std::size_t n) {
  std::string bytes(n, '\0');
  const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const auto at = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(address));
  const ssize_t got = ::pread(fd, bytes.data(), n, at);
  ::close(fd);
  // A read that meets an unmapped page can come back short; a partial copy counts as none.
  if (got != static_cast<ssize_t>(n)) return {};
  return bytes;
}

bool StillHolds(const void* address, const std::string& bytes) {
  // MemoryAt returns an empty string on failure, which empty bytes would match at an unmapped
  // address.
  return !bytes.empty() && MemoryAt(address, bytes.size()) == bytes;
}

}  // namespace grimwell::testing
