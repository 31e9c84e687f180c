/*
 * Only counts bytes against a limit; nothing is allocated here.
 */
#include "platform/memory.h"

namespace grimwell::platform {

bool Memory::Take(std::int64_t bytes) {
  if (bytes < 0) return false;
  if (bytes > LargestFreeBlock()) return false;
  used_ += bytes;
  return true;
}

// Giving back more than was taken leaves zero.
void Memory::Give(std::int64_t bytes) {
  used_ -= bytes;
  if (used_ < 0) used_ = 0;
}

Memory& TheMemory() {
  static Memory memory;
  return memory;
}

}  // namespace grimwell::platform
