/*
 * Buffers fixed-size records between the caller and one descriptor, which is either read or
 * written, as writing_ tells. Reading takes records from buf_ between buf_pos_ and buf_len_ and
 * refills it when they run out. Writing gathers records in buf_ up to buf_len_ and empties it
 * through FlushWrites. Create must come before Write, and Commit after the last one, or Close
 * deletes the temporary file.
 */
#include "platform/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_names.h"
#include "platform/file_beside.h"
#include "platform/file_writes.h"
#include "platform/pending_files.h"

namespace grimwell::platform {

bool RecordFile::OpenRead(std::string_view dos_name) {
  Close();
  fd_ = OpenRegularFile(dos_name, size_);
  if (fd_ < 0) return false;
  writing_ = false;
  position_ = 0;
  // Holds at least one whole record, since ReadRecords hands out records in place and must fit one
  // unbroken.
  buf_.resize(std::max<std::size_t>(kWriteBuffer, record_size_));
  buf_pos_ = buf_len_ = 0;
  return true;
}

bool RecordFile::Create(std::string_view dos_name) {
  Close();
  Target target;
  if (!FindTarget(dos_name, target)) return false;
  // Only a regular file is ever replaced: a directory, a device, a FIFO or a
  // socket of that name stays what it is.
  if (target.exists && !S_ISREG(target.st.st_mode)) return false;
  fd_ = OpenBeside(target, temp_path_, temp_slot_);
  if (fd_ < 0) return false;
  target_path_ = target.path;
  writing_ = true;
  write_failed_ = false;
  size_ = position_ = 0;
  buf_.resize(kWriteBuffer);
  buf_len_ = 0;
  return true;
}

// Copies the record in pieces, refilling the buffer between them: with 100-byte records and 30
// bytes left, it takes 30, reads, then takes 70. position_ moves only once the record is complete.
bool RecordFile::ReadAcrossBuffer(std::uint8_t* record) {
  if (fd_ < 0 || writing_) return false;
  std::size_t got = 0;
  while (got < record_size_) {
    if (buf_pos_ == buf_len_) {
      buf_pos_ = buf_len_ = 0;
      ssize_t n;
      do {
        n = ::read(fd_, buf_.data(), buf_.size());
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return false;
      buf_len_ = static_cast<std::size_t>(n);
    }
    const std::size_t take = std::min(record_size_ - got, buf_len_ - buf_pos_);
    std::memcpy(record + got, buf_.data() + buf_pos_, take);
    buf_pos_ += take;
    got += take;
  }
  position_ += static_cast<std::int64_t>(record_size_);
  return true;
}

bool RecordFile::ReadRecords(std::size_t max_count, const std::uint8_t*& data, std::size_t& count) {
  if (fd_ < 0 || writing_ || max_count == 0 || record_size_ == 0) return false;
  if (buf_len_ - buf_pos_ < record_size_) {
    // Less than a record buffered: the rest moves to the front and the
    // buffer is filled behind it.
    const std::size_t rest = buf_len_ - buf_pos_;
    std::memmove(buf_.data(), buf_.data() + buf_pos_, rest);
    buf_pos_ = 0;
    buf_len_ = rest;
    while (buf_len_ < record_size_) {
      const ssize_t n = ::read(fd_, buf_.data() + buf_len_, buf_.size() - buf_len_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      buf_len_ += static_cast<std::size_t>(n);
    }
  }
  // Whole records only: 350 bytes buffered at 100 a record give 3, and the last 50 wait for the
  // next call.
  count = std::min(max_count, (buf_len_ - buf_pos_) / record_size_);
  data = buf_.data() + buf_pos_;
  buf_pos_ += count * record_size_;
  position_ += static_cast<std::int64_t>(count * record_size_);
  return true;
}

bool RecordFile::FlushWrites() {
  if (buf_len_ == 0) return true;
  const bool ok = WriteAll(fd_, buf_.data(), buf_len_);
  // The buffer is emptied even when the write failed. The lost bytes are remembered in
  // write_failed_, which makes every later Write and the Commit fail.
  buf_len_ = 0;
  if (!ok) write_failed_ = true;
  return ok;
}

bool RecordFile::Write(std::span<const std::uint8_t> record) {
  if (record.size() != record_size_ || fd_ < 0 || !writing_ || write_failed_) return false;
  if (buf_len_ + record_size_ > buf_.size() && !FlushWrites()) return false;
  std::memcpy(buf_.data() + buf_len_, record.data(), record_size_);
  buf_len_ += record_size_;
  position_ += static_cast<std::int64_t>(record_size_);
  size_ = position_;
  return true;
}

bool RecordFile::Commit() {
  if (fd_ < 0 || !writing_) return false;
  bool ok = !write_failed_ && FlushWrites();
  const int fd = fd_;
  // Cleared before the descriptor is handed on, so that a later Close does not close it again.
  fd_ = -1;
  ok = PutInPlace(fd, ok, temp_path_, temp_slot_, target_path_);
  writing_ = false;
  return ok;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Commit clears writing_, so a file already in place is not touched here.
  if (writing_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  ForgetPendingFile(temp_slot_);
  writing_ = false;
  buf_pos_ = buf_len_ = 0;
}

}  // namespace grimwell::platform
