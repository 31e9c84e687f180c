#include "lists/node_pool.h"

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
  // Mapped in small pages, huge pages refused even where the system would
  // give them unasked. On a virtual machine that hands freed memory back
  // to its host, a fresh huge page costs the host's fault and zeroing of
  // all of it: 100 MB of nodes took 290 ms in huge pages against 60 ms in
  // small ones on our benchmark machines (and 7 ms only
  // when the same memory had been freed just before).
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t mapped = (need + kHeader + page - 1) / page * page;
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
#if defined(MADV_NOHUGEPAGE)
  madvise(memory, mapped, MADV_NOHUGEPAGE);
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
