/*
 * Repeats partial writes until the whole buffer is out or one fails, through a pointer shared by
 * the entire process.
 */
#include "platform/file_writes.h"

#include <unistd.h>

#include <cerrno>

namespace grimwell::platform {
namespace {

WriteFunction replacement_write = nullptr;  // nullptr: write(2)

ssize_t WriteSome(int fd, const char* data, std::size_t size) {
  return replacement_write != nullptr ? replacement_write(fd, data, size) : ::write(fd, data, size);
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size, std::size_t& written) {
  const auto* p = static_cast<const char*>(data);
  written = 0;
  while (written < size) {
    // A short count moves the start forward: if 4 of 10 bytes go out, the next call gets the 6
    // from offset 4.
    const ssize_t n = WriteSome(fd, p + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

void SetWriteFunction(WriteFunction write) {
  replacement_write = write;
}

}  // namespace grimwell::platform
