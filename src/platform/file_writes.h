// The file layer's writes: every write(2) it makes goes through one
// function, which the tests can replace.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace grimwell::platform {

// Every write(2) the file layer makes goes through one function, with
// write(2)'s contract (a short count, or -1 with errno set). It is write(2)
// itself unless another is put in its place (the tests' disk that fills up,
// the page's writes that are stored in the browser as they are made);
// nullptr puts write(2) back.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunction(WriteFunction write);

// The size of the buffers the files write through.
inline constexpr std::size_t kWriteBuffer = 64 * 1024;

// Writes all size bytes to fd through the write function, again after an
// interrupted call; false when a write fails. written tells how many of the
// bytes reached fd, all of them or those before the failure.
bool WriteAll(int fd, const void* data, std::size_t size, std::size_t& written);
inline bool WriteAll(int fd, const void* data, std::size_t size) {
  std::size_t written = 0;
  return WriteAll(fd, data, size, written);
}

}  // namespace grimwell::platform
