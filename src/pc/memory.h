// The memory budget behind "largest free block" and "total free memory".
// By default it is large enough never to refuse a real catalogue; tests set
// a small one to reach the refusal paths.
#pragma once

#include <cstdint>

namespace grimwell::pc {

class Memory {
 public:
  static constexpr std::int64_t kDefaultBudget = std::int64_t{1} << 40;

  std::int64_t LargestFreeBlock() const { return budget_ > used_ ? budget_ - used_ : 0; }
  std::int64_t TotalFree() const { return LargestFreeBlock(); }
  // Takes bytes from the budget; false (and nothing taken) when they do not fit.
  // Inline: every list node takes and gives back its bytes.
  bool Take(std::int64_t bytes) {
    if (bytes < 0 || bytes > LargestFreeBlock()) return false;
    used_ += bytes;
    return true;
  }
  void Give(std::int64_t bytes) {
    used_ -= bytes;
    if (used_ < 0) used_ = 0;
  }
  std::int64_t Used() const { return used_; }
  std::int64_t Budget() const { return budget_; }
  void SetBudget(std::int64_t bytes) { budget_ = bytes; }

 private:
  std::int64_t budget_ = kDefaultBudget;
  std::int64_t used_ = 0;
};

Memory& TheMemory();

}  // namespace grimwell::pc
