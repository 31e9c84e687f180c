#include "catalogue/node_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace grimwell {
namespace {

// Blocks start with their header; nodes follow it at this offset, so they
// keep the alignment the allocator gives.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

bool NodePool::NewBlock(std::size_t at_least) {
  std::size_t size = next_block_size_;
  while (size < at_least + kHeader) size *= 2;
  void* memory = ::operator new(size, std::nothrow);
  if (memory == nullptr) return false;
  auto* block = static_cast<Block*>(memory);
  block->previous = blocks_;
  block->mapped = 0;
  blocks_ = block;
  next_ = static_cast<std::uint8_t*>(memory) + kHeader;
  limit_ = static_cast<std::uint8_t*>(memory) + size;
  if (next_block_size_ < kLastBlock) next_block_size_ *= 2;
  return true;
}

void* NodePool::Carve(std::size_t size) {
  if (static_cast<std::size_t>(limit_ - next_) < size && !NewBlock(size)) return nullptr;
  void* node = next_;
  next_ += size;
  return node;
}

void NodePool::Reserve(std::size_t count, std::size_t bytes) {
  if (!kPooled || bytes > kMaxPooled || count == 0) return;
  const std::size_t size = Rounded(bytes);
  if (count > (SIZE_MAX - kHeader) / size) return;
  const std::size_t need = count * size;
  if (static_cast<std::size_t>(limit_ - next_) >= need) return;
  if (need + kHeader < kMapAtLeast) {
    NewBlock(need);
    return;
  }
  // Mapped from a huge page boundary, so every whole huge page of it can be
  // one; the part of a huge page at the end stays in small pages, which
  // are only resident where nodes are.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t mapped = (need + kHeader + page - 1) / page * page;
  void* area = mmap(nullptr, mapped + kMapAtLeast, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kMapAtLeast - 1) / kMapAtLeast * kMapAtLeast;
  if (aligned > start) munmap(area, aligned - start);
  const std::size_t tail = kMapAtLeast - (aligned - start);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + mapped), tail);
  void* memory = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  madvise(memory, mapped, MADV_HUGEPAGE);
#endif
  auto* block = static_cast<Block*>(memory);
  block->previous = blocks_;
  block->mapped = mapped;
  blocks_ = block;
  next_ = static_cast<std::uint8_t*>(memory) + kHeader;
  limit_ = static_cast<std::uint8_t*>(memory) + mapped;
}

void NodePool::Release() {
  while (blocks_ != nullptr) {
    Block* previous = blocks_->previous;
    if (blocks_->mapped != 0) {
      munmap(blocks_, blocks_->mapped);
    } else {
      ::operator delete(static_cast<void*>(blocks_));
    }
    blocks_ = previous;
  }
  free_.fill(nullptr);
  next_ = limit_ = nullptr;
  next_block_size_ = kFirstBlock;
}

}  // namespace grimwell
