#include "lists/node_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

namespace grimwell {
namespace {

// Blocks start with their header; pieces follow it at this offset, so they
// keep the alignment the allocator gives.
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kHeader = (sizeof(NodePool::Block) + kAlign - 1) / kAlign * kAlign;
static_assert(kHeader >= sizeof(NodePool::Block));

}  // namespace

void NodePool::CutFrom(Block* block) {
  current_ = block;
  next_ = reinterpret_cast<std::uint8_t*>(block) + kHeader;
  limit_ = reinterpret_cast<std::uint8_t*>(block) + block->size;
}

bool NodePool::NewBlock(std::size_t at_least) {
  void* memory = nullptr;
  std::size_t size = 0;
  std::size_t mapped = 0;
  if (at_least + kHeader < kMapAtLeast) {
    size = next_block_size_;
    while (size < at_least + kHeader) size *= 2;
    memory = ::operator new(size, std::nothrow);
    if (memory == nullptr) return false;
    if (next_block_size_ < kLastBlock) next_block_size_ *= 2;
  } else {
    // Mapped in small pages, huge pages refused even where
    // the system would give them unasked. On a virtual machine that hands
    // freed memory back to its host, a fresh huge page costs the host's
    // fault and zeroing of all of it: 100 MB of nodes took 290 ms in huge
    // pages against 60 ms in small ones on our benchmark machines.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    size = mapped = (at_least + kHeader + page - 1) / page * page;
    memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
#if defined(MADV_NOHUGEPAGE)
    madvise(memory, mapped, MADV_NOHUGEPAGE);
#endif
  }
  auto* block = static_cast<Block*>(memory);
  block->size = size;
  block->mapped = mapped;
  if (current_ == nullptr) {
    block->next = first_;
    first_ = block;
  } else {
    block->next = current_->next;
    current_->next = block;
  }
  CutFrom(block);
  return true;
}

void* NodePool::Carve(std::size_t size) {
  while (static_cast<std::size_t>(limit_ - next_) < size) {
    if (current_ != nullptr && current_->next != nullptr) {
      CutFrom(current_->next);
    } else if (!NewBlock(size)) {
      return nullptr;
    }
  }
  void* piece = next_;
  next_ += size;
  return piece;
}

bool NodePool::Reserve(std::size_t count, std::size_t bytes) {
  if (!kPooled || bytes > kMaxPooled) return false;
  if (count == 0) return true;
  const std::size_t size = Rounded(bytes);
  if (count > (SIZE_MAX - kHeader) / size) return false;
  const std::size_t need = count * size;
  if (static_cast<std::size_t>(limit_ - next_) >= need) return true;
  // A later block that has room (the pool was rewound); the blocks passed
  // over stay unused until the next rewind.
  for (Block* block = current_ != nullptr ? current_->next : nullptr; block != nullptr;
       block = block->next) {
    if (block->size - kHeader >= need) {
      CutFrom(block);
      return true;
    }
  }
  return NewBlock(need);
}

void NodePool::Swap(NodePool& other) {
  std::swap(free_, other.free_);
  std::swap(first_, other.first_);
  std::swap(current_, other.current_);
  std::swap(next_, other.next_);
  std::swap(limit_, other.limit_);
  std::swap(next_block_size_, other.next_block_size_);
}

void NodePool::Rewind() {
  free_.fill(nullptr);
  if (first_ != nullptr) CutFrom(first_);
}

void NodePool::Release() {
  while (first_ != nullptr) {
    Block* next = first_->next;
    if (first_->mapped != 0) {
      munmap(first_, first_->mapped);
    } else {
      ::operator delete(static_cast<void*>(first_));
    }
    first_ = next;
  }
  free_.fill(nullptr);
  current_ = nullptr;
  next_ = limit_ = nullptr;
  next_block_size_ = kFirstBlock;
}

}  // namespace grimwell
