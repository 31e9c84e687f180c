// FileBlock: the bytes of a file read once, in one go, into one block of
// memory that the block owns. Once read, the file is closed and nothing of
// it is in use: another process may truncate, rewrite or delete it without
// any effect on the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grimwell::platform {

class FileBlock {
 public:
  enum class ReadEnd {
    kRead,      // every byte asked for is in the block
    kNoMemory,  // the memory for them cannot be had: nothing read
    kFailed,    // a read failed, or the file ended first: the bytes before are in the block
  };

  FileBlock() = default;
  FileBlock(FileBlock&& other) noexcept;
  FileBlock& operator=(FileBlock&& other) noexcept;
  FileBlock(const FileBlock&) = delete;
  FileBlock& operator=(const FileBlock&) = delete;
  ~FileBlock();

  // Opens the regular file the name finds (see dos_file.h) and learns its
  // size; false when there is none.
  bool Open(std::string_view dos_name);
  std::int64_t FileSize() const { return file_size_; }
  // Reads the file's first bytes (no more than FileSize) into fresh memory
  // and closes the file.
  ReadEnd Read(std::size_t bytes);

  std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // Reports whether address lies in the block's bytes.
  bool Holds(const void* address) const;

 private:
  void Close();
  void Free();

  int fd_ = -1;
  std::int64_t file_size_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;    // bytes read
  std::size_t mapped_ = 0;  // bytes of memory taken for them
};

}  // namespace grimwell::platform
