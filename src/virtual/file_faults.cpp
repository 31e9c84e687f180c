#include "virtual/file_faults.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/file_writes.h"

namespace grimwell::platform {
namespace {

std::int64_t write_budget = -1;  // bytes until writes fail; negative: never

// Writes under the budget and returns what write(2) returns: the write that
// meets the limit writes the bytes before it, and every write after fails
// with ENOSPC.
ssize_t BudgetedWrite(int fd, const void* data, std::size_t size) {
  if (write_budget >= 0) {
    if (write_budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    size = std::min(size, static_cast<std::size_t>(write_budget));
  }
  const ssize_t n = ::write(fd, data, size);
  if (n > 0 && write_budget >= 0) write_budget -= n;
  return n;
}

}  // namespace

void FailWritesAfter(std::int64_t bytes) {
  write_budget = bytes;
  SetWriteFunction(bytes >= 0 ? &BudgetedWrite : nullptr);
}

void ClearFileFaults() {
  FailWritesAfter(-1);
}

}  // namespace grimwell::platform
