// A "file" whose first bytes read normally and whose every read after them
// fails, as on a disk that breaks mid-file. The bytes lie in this process's
// memory right before an unmapped page and are read through /proc/self/mem
// from the offset of their address. Where the system offers no such thing
// (no /proc, addresses above 4 GB only), Usable() is false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grimwell::testing {

class FailingRead {
 public:
  explicit FailingRead(std::string_view bytes);
  ~FailingRead();
  FailingRead(const FailingRead&) = delete;
  FailingRead& operator=(const FailingRead&) = delete;

  bool Usable() const { return usable_; }
  // The file to open, and the byte offset at which the bytes begin in it.
  static constexpr const char* kPath = "/proc/self/mem";
  std::uint32_t Offset() const { return offset_; }

 private:
  void* map_ = nullptr;
  std::size_t map_size_ = 0;
  std::uint32_t offset_ = 0;
  bool usable_ = false;
};

}  // namespace grimwell::testing
