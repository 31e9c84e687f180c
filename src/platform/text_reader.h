// DOS text files: read by the DOS line rules, a buffer at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/short_string.h"

namespace grimwell::platform {

// The end-of-file mark of DOS text (Ctrl-Z): the file ends before it.
inline constexpr std::uint8_t kDosEndOfFile = 26;

// Finds the first CR, LF or end-of-file mark (character 26) in [start, end), or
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
  // Tells whether the reading is at the physical end or character 26 comes
  // next; false after a failed read, so that the caller's ReadLine reports
  // the failure.
  bool Eof();
  // Reads one line (empty at the end of the file); false on a read error or
  // when the file is not open.
  bool ReadLine(ShortString& line);
  // Moves the read position to a byte offset from the start of the file.
  // An offset that lies in the bytes already buffered only moves the index;
  // from any other the reads start small (about one spell's entry) and grow
  // to the whole buffer as the reading goes on.
  bool Seek(std::int64_t offset);
  // Returns the byte offset of the next character to be read.
  std::int64_t Position() const { return buf_start_ + static_cast<std::int64_t>(pos_); }
  // Gives the bytes from the read position on, as buffered: at least want
  // of them unless the file ends first or want exceeds the buffer (the
  // bytes not yet read move to its front and more are read behind them).
  // at_end tells whether they run to the end of the file. The read position
  // stays; the bytes are valid until the next call on the reader. Returns
  // false on a read error (which is not kept: a ReadLine that needs those
  // bytes reads them again), or when the file is not open.
  bool Buffered(std::size_t want, const std::uint8_t*& data, std::size_t& size, bool& at_end);
  std::size_t BufferSize() const { return buf_.size(); }
  void Close();

 private:
  // Makes sure at least one byte is buffered; false at the end or on error.
  bool Fill();
  // Returns the bytes the next read asks for: at least need (when room
  // holds them), read_size_ else; read_size_ grows for the read after it.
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

}  // namespace grimwell::platform
