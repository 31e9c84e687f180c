// Files of fixed-size records, read and written a buffer at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grimwell::platform {

// A file of fixed-size records. A file made by Create is written beside its
// target under a temporary name and takes the target's place only on Commit,
// so a failed save leaves any old file exactly as it was. Only a regular
// file (or a link to one) is replaced: Create refuses a name that is a
// directory, a device, a FIFO or a socket.
class RecordFile {
 public:
  explicit RecordFile(std::size_t record_size) : record_size_(record_size) {}
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() { Close(); }

  bool OpenRead(std::string_view dos_name);
  bool Create(std::string_view dos_name);
  bool IsOpen() const { return fd_ >= 0; }
  std::int64_t Size() const { return size_; }
  std::int64_t Position() const { return position_; }
  // Reads one whole record into record, which holds one (a record of
  // another size fails); a short read fails. A record that lies whole in
  // the buffer is taken inline.
  bool Read(std::span<std::uint8_t> record) {
    if (record.size() != record_size_) return false;
    if (fd_ >= 0 && !writing_ && buf_len_ - buf_pos_ >= record_size_) {
      std::memcpy(record.data(), buf_.data() + buf_pos_, record_size_);
      buf_pos_ += record_size_;
      position_ += static_cast<std::int64_t>(record_size_);
      return true;
    }
    return ReadAcrossBuffer(record.data());
  }
  // Reads whole records as buffered, at least one and at most max_count:
  // data points at them in the buffer until the next call on the file, and
  // count says how many. Fails as Read fails (a short record, a read
  // error), at the same record.
  bool ReadRecords(std::size_t max_count, const std::uint8_t*& data, std::size_t& count);
  // Writes one whole record (a record of another size fails).
  bool Write(std::span<const std::uint8_t> record);
  // Flushes and syncs a created file and renames it over the target.
  bool Commit();
  // Closes; a created file that was not committed is removed.
  void Close();

 private:
  bool FlushWrites();
  // Reads, as Read does, a record that the buffer does not hold whole.
  bool ReadAcrossBuffer(std::uint8_t* record);

  std::size_t record_size_;
  int fd_ = -1;
  bool writing_ = false;
  bool write_failed_ = false;
  std::string temp_path_;
  int temp_slot_ = -1;  // the temporary file among those pending
  std::string target_path_;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  std::vector<std::uint8_t> buf_;
  std::size_t buf_pos_ = 0;
  std::size_t buf_len_ = 0;
};

}  // namespace grimwell::platform
