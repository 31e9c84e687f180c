/*
 * Reads the start of a regular file into a block of anonymous memory that the object owns. Open
 * finds the file and notes its length; Read maps the block, fills it and closes the descriptor, so
 * another Read needs another Open. The bytes outlive the descriptor, until the block is freed.
 */
#include "platform/file_block.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos_names.h"

namespace grimwell::platform {

// The source is left with no descriptor and no block, so its destructor releases nothing that now
// belongs here.
FileBlock::FileBlock(FileBlock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      file_size_(std::exchange(other.file_size_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FileBlock& FileBlock::operator=(FileBlock&& other) noexcept {
  if (this != &other) {
    Close();
    Free();
    fd_ = std::exchange(other.fd_, -1);
    file_size_ = std::exchange(other.file_size_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

FileBlock::~FileBlock() {
  Close();
  Free();
}

bool FileBlock::Open(std::string_view dos_name) {
  Close();
  Free();
  fd_ = OpenRegularFile(dos_name);
  if (fd_ < 0) return false;
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    Close();
    return false;
  }
  file_size_ = st.st_size;
  return true;
}

FileBlock::ReadEnd FileBlock::Read(std::size_t bytes) {
  // A request past the length noted by Open is cut to it: 10000 bytes asked of a 300-byte file
  // reads 300 and succeeds.
  if (file_size_ >= 0 && bytes > static_cast<std::uint64_t>(file_size_)) {
    bytes = static_cast<std::size_t>(file_size_);
  }
  if (fd_ < 0) return ReadEnd::kFailed;
  if (bytes == 0) {
    Close();
    return ReadEnd::kRead;
  }
  // Fresh pages taken at once, in small pages: on this kind of virtual
  // machine a fresh huge page costs far more than its small ones.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounded up to whole pages: with 4096-byte pages, 5000 bytes map 8192. mapped_ keeps that
  // length for munmap, while size_ counts the bytes read.
  const std::size_t length = (bytes + page - 1) / page * page;
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) {
    Close();
    return ReadEnd::kNoMemory;
  }
#if defined(MADV_NOHUGEPAGE)
  madvise(memory, length, MADV_NOHUGEPAGE);
#endif
  data_ = static_cast<std::uint8_t*>(memory);
  mapped_ = length;
  size_ = 0;
  while (size_ < bytes) {
    const ssize_t got = ::read(fd_, data_ + size_, bytes - size_);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 here means the file ends sooner than its noted length; size_ falls short and the
    // result is kFailed, though the block stays mapped.
    if (got <= 0) break;
    size_ += static_cast<std::size_t>(got);
  }
  Close();
  return size_ == bytes ? ReadEnd::kRead : ReadEnd::kFailed;
}

// Bounded by size_, so the unused tail of the last page does not count as held.
bool FileBlock::Holds(const void* address) const {
  const auto* p = static_cast<const std::uint8_t*>(address);
  return data_ != nullptr && p >= data_ && p < data_ + size_;
}

void FileBlock::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FileBlock::Free() {
  // The null data_ set below makes a repeated Free harmless.
  if (data_ != nullptr) munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
}

}  // namespace grimwell::platform
