#include "catalogue/node_pool.h"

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

void NodePool::Release() {
  while (blocks_ != nullptr) {
    Block* previous = blocks_->previous;
    ::operator delete(static_cast<void*>(blocks_));
    blocks_ = previous;
  }
  free_.fill(nullptr);
  next_ = limit_ = nullptr;
  next_block_size_ = kFirstBlock;
}

}  // namespace grimwell
