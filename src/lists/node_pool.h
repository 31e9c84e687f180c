// NodePool: the memory of one list's nodes. Nodes are cut from blocks that
// grow from 1 KiB to 64 KiB, and a deleted node goes on a chain of free
// nodes of its size (sizes rounded up to 8 bytes), so adding and deleting
// elements costs no call to the allocator, a node takes no allocator header,
// and nodes added one after another lie side by side in memory. A list that
// is emptied and filled again (the catalogue on each load, the grep's lines
// for each spell) reuses its nodes; the blocks go back to the allocator when
// the pool ends with its list.
//
// Nodes larger than 512 bytes (only a LinkedList with elements that large
// has them) come from the allocator one by one. So does every node in a
// build with AddressSanitizer, whose checks of use after free and of leaks
// then see each node.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GRIMWELL_NODE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIMWELL_NODE_POOL_OFF 1
#endif
#endif

namespace grimwell {

class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() { Release(); }

  // Memory for a node of the given size, aligned for any node; nullptr when
  // the allocator refuses it.
  void* Take(std::size_t bytes) {
    if (!kPooled || bytes > kMaxPooled) return ::operator new(bytes, std::nothrow);
    const std::size_t size = Rounded(bytes);
    FreeNode*& chain = free_[size / kGrain];
    if (chain != nullptr) {
      FreeNode* node = chain;
      chain = node->next;
      return node;
    }
    return Carve(size);
  }
  // Gives back a node taken with the same size.
  void Give(void* node, std::size_t bytes) {
    if (!kPooled || bytes > kMaxPooled) {
      ::operator delete(node);
      return;
    }
    auto* free_node = static_cast<FreeNode*>(node);
    FreeNode*& chain = free_[Rounded(bytes) / kGrain];
    free_node->next = chain;
    chain = free_node;
  }
  // Makes room for count more nodes of the given size in one block, so a
  // list about to grow by that many (a whole index file) takes one
  // allocation (a large block is mapped from the system, in small pages).
  // Only a hint: nothing changes when the memory cannot be had.
  void Reserve(std::size_t count, std::size_t bytes);
  // Returns every block to the allocator; only when no node is in use.
  void Release();

  static constexpr std::size_t kMaxPooled = 512;

 private:
#ifdef GRIMWELL_NODE_POOL_OFF
  static constexpr bool kPooled = false;
#else
  static constexpr bool kPooled = true;
#endif
  static constexpr std::size_t kGrain = 8;
  static constexpr std::size_t kClasses = kMaxPooled / kGrain + 1;
  static constexpr std::size_t kFirstBlock = 1024;
  static constexpr std::size_t kLastBlock = 64 * 1024;

  struct FreeNode {
    FreeNode* next;
  };
  struct Block {
    Block* previous;
    std::size_t mapped;  // bytes of a mapped block; 0: from the allocator
  };
  static constexpr std::size_t kMapAtLeast = std::size_t{2} << 20;

  static std::size_t Rounded(std::size_t bytes) {
    return (bytes + kGrain - 1) / kGrain * kGrain;
  }
  // A node of size bytes (a multiple of kGrain) from the newest block, or
  // from a new one; nullptr when the allocator refuses the block.
  void* Carve(std::size_t size);
  bool NewBlock(std::size_t at_least);

  std::array<FreeNode*, kClasses> free_{};
  Block* blocks_ = nullptr;
  std::uint8_t* next_ = nullptr;  // the unused rest of the newest block
  std::uint8_t* limit_ = nullptr;
  std::size_t next_block_size_ = kFirstBlock;
};

}  // namespace grimwell
