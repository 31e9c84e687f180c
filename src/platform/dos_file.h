// DOS-style files on Linux: names with "\" or "/" separators found without
// regard to letter case when they do not exist as written, text files read
// by the DOS line rules, fixed-size record files, and plain output files.
// Failures are values; nothing here throws.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"

namespace grimwell::platform {

// The name with every "\" turned into "/" and the dots that end a component
// dropped, as DOS reads them: "NEWNAME." names NEWNAME ("." and ".." stay).
std::string HostPath(std::string_view dos_name);
// The path of the existing file or directory the name means: as written, or
// else component by component without regard to letter case. Empty when
// there is none.
std::string ResolveExisting(std::string_view dos_name);
// The path a new file of that name is created at: the existing file when
// there is one, else its directory resolved as above and the last component
// as given.
std::string ResolveForCreate(std::string_view dos_name);
// True when the name finds a file (directories do not count).
bool FileExists(std::string_view dos_name);
// Opens the regular file (or link to one) the name finds for reading, close
// on exec; -1 when there is none. A FIFO or a device named there is refused
// without waiting for it.
int OpenRegularFile(std::string_view dos_name);

// Every write(2) the file layer makes goes through one function, with
// write(2)'s contract (a short count, or -1 with errno set). It is write(2)
// itself unless another is put in its place (the tests' disk that fills up);
// nullptr puts write(2) back.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunction(WriteFunction write);

// The end-of-file mark of DOS text (Ctrl-Z): the file ends before it.
inline constexpr std::uint8_t kDosEndOfFile = 26;

// The first CR, LF or end-of-file mark (character 26) in [start, end), or
// end; never reads past end. The bytes are looked at sixteen at a time where
// the processor compares that many at once.
const std::uint8_t* LineStop(const std::uint8_t* start, const std::uint8_t* end);

// A text file read as DOS text: CR ends a line and an LF right after it is
// skipped, a lone LF also ends a line, character 26 ends the file, and a line
// over 255 characters is cut with the rest of it skipped.
class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader() { Close(); }

  bool Open(std::string_view dos_name);
  bool IsOpen() const { return fd_ >= 0; }
  // True at the physical end or when character 26 comes next; false after a
  // failed read, so that the caller's ReadLine reports the failure.
  bool Eof();
  // Reads one line (empty at the end of the file); false on a read error or
  // when the file is not open.
  bool ReadLine(ShortString& line);
  // Moves the read position to a byte offset from the start of the file.
  // An offset that lies in the bytes already buffered only moves the index;
  // from any other the reads start small (a page, about one spell's entry)
  // and grow to the whole buffer as the reading goes on.
  bool Seek(std::int64_t offset);
  // Byte offset of the next character to be read.
  std::int64_t Position() const { return buf_start_ + static_cast<std::int64_t>(pos_); }
  // The bytes from the read position on, as buffered: at least want of them
  // unless the file ends first or want exceeds the buffer (the bytes not yet
  // read move to its front and more are read behind them). at_end tells
  // whether they run to the end of the file. The read position stays; the
  // bytes are valid until the next call on the reader. False on a read
  // error (which is not kept: a ReadLine that needs those bytes reads them
  // again), or when the file is not open.
  bool Buffered(std::size_t want, const std::uint8_t*& data, std::size_t& size, bool& at_end);
  std::size_t BufferSize() const { return buf_.size(); }
  void Close();

 private:
  // Makes sure at least one byte is buffered; false at the end or on error.
  bool Fill();
  // The bytes the next read asks for: at least need (when room holds
  // them), read_size_ else; read_size_ grows for the read after it.
  std::size_t ReadSize(std::size_t room, std::size_t need);

  int fd_ = -1;
  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::int64_t buf_start_ = 0;
  std::size_t read_size_ = 0;  // what the next read asks for, at most
  bool error_ = false;
  bool ends_file_ = false;  // a read found the end: the buffer ends the file
};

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
  // Whole records as buffered, at least one and at most max_count: data
  // points at them in the buffer until the next call on the file. Fails as
  // Read fails (a short record, a read error), at the same record.
  bool ReadRecords(std::size_t max_count, const std::uint8_t*& data, std::size_t& count);
  // Writes one whole record (a record of another size fails).
  bool Write(std::span<const std::uint8_t> record);
  // A created file: flushes, syncs and renames it over the target.
  bool Commit();
  // Closes; a created file that was not committed is removed.
  void Close();

 private:
  bool FlushWrites();
  // Read for a record that the buffer does not hold whole.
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

// An output file written through a buffer. A disk file (a new one, or an
// old regular file to be replaced) is written beside its target under a
// temporary name and takes the target's place only on Commit, like a
// RecordFile; a write that fails there is taken back, so the file ends where
// the last successful flush ended and a write tried again adds nothing
// twice. An existing device or FIFO is written where it is, and has the
// bytes of a failed write already.
class OutFile {
 public:
  OutFile() = default;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile() { Close(); }

  bool Create(std::string_view dos_name);
  bool IsOpen() const { return fd_ >= 0; }
  // True for a disk file, whose failed writes are taken back.
  bool TakesBack() const { return !temp_path_.empty(); }
  // True when Commit replaces a file that was there at Create.
  bool Replaces() const { return replaces_; }
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view s) { return Write(s.data(), s.size()); }
  // Writes the buffer out; false when any of it failed (on a disk file,
  // none of it is then kept).
  bool Flush();
  // Flushes and puts a disk file in its target's place (links followed,
  // permission bits kept); a device or FIFO is closed. False when anything
  // of it failed; a disk target then stays as it was.
  bool Commit();
  // Closes without committing: a disk file is removed, its target untouched.
  void Close();

 private:
  // Writes the bytes after what the file keeps; a failure is taken back.
  bool Put(const void* data, std::size_t size);
  // Cuts a disk file back to the bytes it keeps; false when that failed.
  bool CutBack();

  int fd_ = -1;
  std::vector<char> buf_;
  std::string temp_path_;    // a disk file: the name it is written under
  int temp_slot_ = -1;       // the temporary file among those pending
  std::string target_path_;  // a disk file: the name it takes on Commit
  bool replaces_ = false;
  std::int64_t kept_ = 0;  // bytes written whole
  bool torn_ = false;      // a failed write is still in the file
};

}  // namespace grimwell::platform
