#include "platform/virtual/file_faults.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/dos_file.h"

namespace grimwell::platform {
namespace {

std::int64_t g_write_budget = -1;  // bytes until writes fail; negative: never

// One write(2) under the budget: the write that meets the limit writes the
// bytes before it, and every write after fails with ENOSPC.
ssize_t BudgetedWrite(int fd, const void* data, std::size_t size) {
  if (g_write_budget >= 0) {
    if (g_write_budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    size = std::min(size, static_cast<std::size_t>(g_write_budget));
  }
  const ssize_t n = ::write(fd, data, size);
  if (n > 0 && g_write_budget >= 0) g_write_budget -= n;
  return n;
}

}  // namespace

void FailWritesAfter(std::int64_t bytes) {
  g_write_budget = bytes;
  SetWriteFunction(bytes >= 0 ? &BudgetedWrite : nullptr);
}

void ClearFileFaults() {
  FailWritesAfter(-1);
}

}  // namespace grimwell::platform
