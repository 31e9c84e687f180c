// The test process's own memory, read as the kernel sees it.
#pragma once

#include <cstddef>
#include <string>

namespace grimwell::testing {

// The n bytes at address, or an empty string where no mapping holds them.
// Read through /proc/self/mem, so an unmapped address is no fault.
std::string MemoryAt(const void* address, std::size_t n);

// Whether the memory at address is mapped and still holds bytes. A freed
// block's address can be mapped again at once (the allocator takes fresh
// memory where the kernel finds room), so a block is known gone by its
// bytes being gone, not by its address being free.
bool StillHolds(const void* address, const std::string& bytes);

}  // namespace grimwell::testing
