// NodePool: the memory of one list's nodes, or of its elements. Pieces are
// cut one after another from blocks that grow from 1 KiB to 64 KiB, and a
// piece given back goes on a chain of free pieces of its size (sizes
// rounded up to 8 bytes), so adding and deleting elements costs no call to
// the allocator, a piece takes no allocator header, and pieces taken one
// after another lie side by side in memory, in the order they were taken.
// A list that is emptied rewinds its pools: the chains are dropped and the
// blocks are cut again from the first, so the list filled again (the
// catalogue on each load, the grep's lines for each spell) lies in memory
// in the order of its elements, in memory it already has.
//
// Pieces larger than 512 bytes (only a LinkedList with elements that large
// has them) come from the allocator one by one. So does every piece in a
// build with AddressSanitizer, whose checks of use after free and of leaks
// then see each one.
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

  // Returns memory for a piece of the given size, aligned for any node: a
  // free piece of that size when there is one; nullptr when the allocator
  // refuses it.
  void* Take(std::size_t bytes) {
    if (!kPooled || bytes > kMaxPooled) return ::operator new(bytes, std::nothrow);
    const std::size_t size = Rounded(bytes);
    FreePiece*& chain = free_[size / kGrain];
    if (chain != nullptr) {
      FreePiece* piece = chain;
      chain = piece->next;
      return piece;
    }
    return Carve(size);
  }
  // Does the same but never returns a free piece: the piece right after the
  // last one cut.
  void* TakeFresh(std::size_t bytes) {
    if (!kPooled || bytes > kMaxPooled) return ::operator new(bytes, std::nothrow);
    return Carve(Rounded(bytes));
  }
  // Gives back a piece taken with the same size.
  void Give(void* piece, std::size_t bytes) {
    if (!kPooled || bytes > kMaxPooled) {
      ::operator delete(piece);
      return;
    }
    auto* free_piece = static_cast<FreePiece*>(piece);
    FreePiece*& chain = free_[Rounded(bytes) / kGrain];
    free_piece->next = chain;
    chain = free_piece;
  }
  // Makes room for count more pieces of the given size one after another,
  // in a block the pool has and has not cut yet or in a new one, so that a
  // list about to grow by that many (a whole index file) takes at most one
  // allocation (a large block is mapped from the system, in small pages, taken as
  // they are first written).
  // Returns false, with nothing changed, when the memory cannot be had, and
  // where pieces of that size are not pooled.
  bool Reserve(std::size_t count, std::size_t bytes);
  // Exchanges every piece and block with the other pool.
  void Swap(NodePool& other);
  // Drops the free chains, so that the next pieces are cut from the first
  // block on again; only when no piece is in use.
  void Rewind();
  // Returns every block to the allocator; only when no piece is in use.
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

  struct FreePiece {
    FreePiece* next;
  };

 public:
  // The header of a block. Blocks are chained from the first taken to the
  // last.
  struct Block {
    Block* next;
    std::size_t size;    // bytes, this header included
    std::size_t mapped;  // bytes of a mapped block; 0: from the allocator
  };

 private:
  static constexpr std::size_t kMapAtLeast = std::size_t{2} << 20;

  static std::size_t Rounded(std::size_t bytes) {
    return bytes <= kGrain ? kGrain : (bytes + kGrain - 1) / kGrain * kGrain;
  }
  // Cuts a piece of size bytes (a multiple of kGrain) from the block being
  // cut, the next one, or a new one; returns nullptr when the allocator
  // refuses it.
  void* Carve(std::size_t size);
  // Starts cutting the block.
  void CutFrom(Block* block);
  // Adds a block of at least at_least bytes after the one being cut, and
  // cuts from it; returns false when the memory cannot be had.
  bool NewBlock(std::size_t at_least);

  std::array<FreePiece*, kClasses> free_{};
  Block* first_ = nullptr;
  Block* current_ = nullptr;      // the block being cut
  std::uint8_t* next_ = nullptr;  // its unused rest
  std::uint8_t* limit_ = nullptr;
  std::size_t next_block_size_ = kFirstBlock;
};

}  // namespace grimwell
