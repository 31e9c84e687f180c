#include "catalogue/node_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GRIMWELL_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIMWELL_POOL_OFF 1
#endif
#endif

namespace grimwell {
namespace {

#ifdef GRIMWELL_POOL_OFF
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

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

void* NodePool::Take(std::size_t bytes) {
  if (!kPooled || bytes > kMaxPooled) return ::operator new(bytes, std::nothrow);
  const std::size_t size = Rounded(bytes);
  FreeNode*& chain = free_[size / kGrain];
  if (chain != nullptr) {
    FreeNode* node = chain;
    chain = node->next;
    return node;
  }
  if (static_cast<std::size_t>(limit_ - next_) < size && !NewBlock(size)) return nullptr;
  void* node = next_;
  next_ += size;
  return node;
}

void NodePool::Give(void* node, std::size_t bytes) {
  if (!kPooled || bytes > kMaxPooled) {
    ::operator delete(node);
    return;
  }
  auto* free_node = static_cast<FreeNode*>(node);
  FreeNode*& chain = free_[Rounded(bytes) / kGrain];
  free_node->next = chain;
  chain = free_node;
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
