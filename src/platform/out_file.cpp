/*
 * Collects output in a buffer and sends it to a temporary file or straight to a device. Create
 * picks between the two, and a non-empty temporary path marks the disk case from then on. On disk,
 * kept_ is the length known to be good: a failed write sets torn_ and the file is cut back to that
 * length before more is written.
 */
#include "platform/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/file_beside.h"
#include "platform/file_writes.h"
#include "platform/pending_files.h"

namespace grimwell::platform {

bool OutFile::Create(std::string_view dos_name) {
  Close();
  Target target;
  if (!FindTarget(dos_name, target)) return false;
  if (target.exists && S_ISDIR(target.st.st_mode)) return false;
  if (target.exists && !S_ISREG(target.st.st_mode)) {
    // A device or a FIFO takes the bytes where it is; nothing is made
    // beside it. Opened without waiting: a FIFO that nobody reads is
    // refused, not waited for.
    fd_ = ::open(target.path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    const int flags = ::fcntl(fd_, F_GETFL);
    // Writes must wait again: with O_NONBLOCK left on, a full FIFO would fail them with EAGAIN.
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      Close();
      return false;
    }
  } else {
    // An old file that could not be written is not replaced either.
    if (target.exists && ::access(target.path.c_str(), W_OK) != 0) return false;
    fd_ = OpenBeside(target, temp_path_, temp_slot_);
    if (fd_ < 0) return false;
    target_path_ = target.path;
    replaces_ = target.exists;
  }
  kept_ = 0;
  torn_ = false;
  buf_.clear();
  buf_.reserve(kWriteBuffer);
  return true;
}

bool OutFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  if (buf_.size() + size > kWriteBuffer && !Flush()) return false;
  // The buffer is empty here, so the order of bytes holds: anything in it plus this size would
  // have passed the limit and been flushed.
  if (size >= kWriteBuffer) return Put(data, size);
  const auto* p = static_cast<const char*>(data);
  buf_.insert(buf_.end(), p, p + size);
  return true;
}

bool OutFile::Flush() {
  if (fd_ < 0) return false;
  if (buf_.empty()) return !torn_ || CutBack();
  const bool ok = Put(buf_.data(), buf_.size());
  // Emptied after a failure too, so a caller trying again must supply those bytes anew.
  buf_.clear();
  return ok;
}

bool OutFile::WritePieces(std::string_view data, std::span<const std::uint32_t> starts,
                          std::size_t& kept) {
  kept = 0;
  if (fd_ < 0 || !Flush()) return false;
  std::size_t written = 0;
  if (WriteAll(fd_, data.data(), data.size(), written)) {
    kept_ += static_cast<std::int64_t>(data.size());
    kept = starts.size();
    return true;
  }
  // The piece the failure met: the last that starts at or before the first
  // byte not written.
  const auto after = std::upper_bound(starts.begin(), starts.end(), written);
  // With starts 0, 10, 25 and 12 bytes written, the first start past 12 is at index 2, so kept is
  // 1 and the file is cut to 10 bytes.
  kept = after == starts.begin() ? 0 : static_cast<std::size_t>(after - starts.begin()) - 1;
  const std::size_t whole = starts.empty() ? 0 : starts[kept];
  if (TakesBack()) {
    kept_ += static_cast<std::int64_t>(whole);
    torn_ = true;
    CutBack();
  } else {
    kept_ += static_cast<std::int64_t>(written);
  }
  return false;
}

bool OutFile::Put(const void* data, std::size_t size) {
  // Leftovers of a failed write must go first, or the new bytes would land behind them.
  if (torn_ && !CutBack()) return false;
  if (WriteAll(fd_, data, size)) {
    kept_ += static_cast<std::int64_t>(size);
    return true;
  }
  if (TakesBack()) {
    torn_ = true;
    CutBack();
  }
  return false;
}

bool OutFile::CutBack() {
  // Truncating does not move the file offset; without the seek the next write would leave a gap of
  // zeros.
  torn_ = ::ftruncate(fd_, kept_) != 0 || ::lseek(fd_, kept_, SEEK_SET) != kept_;
  return !torn_;
}

bool OutFile::Commit() {
  if (fd_ < 0) return false;
  bool ok = Flush();
  const int fd = fd_;
  // Given up before closing, so that a later Close cannot close the descriptor twice.
  fd_ = -1;
  buf_.clear();
  // The close stands first in the condition, so it happens even when the flush failed.
  if (!TakesBack()) return (::close(fd) == 0) && ok;
  return PutInPlace(fd, ok, temp_path_, temp_slot_, target_path_);
}

void OutFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  ForgetPendingFile(temp_slot_);
  replaces_ = false;
  buf_.clear();
}

}  // namespace grimwell::platform
