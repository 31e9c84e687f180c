// Output files written through a buffer, to disk or to a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grimwell::platform {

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
  // Tells whether this is a disk file, whose failed writes are taken back.
  bool TakesBack() const { return !temp_path_.empty(); }
  // Tells whether Commit replaces a file that was there at Create.
  bool Replaces() const { return replaces_; }
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view s) { return Write(s.data(), s.size()); }
  // Writes the buffer out; false when any of it failed (on a disk file,
  // none of it is then kept).
  bool Flush();
  // Writes data, made of pieces (the bytes from each of starts, ascending
  // from 0, to the next or to the end), after the buffer, in as few writes
  // as the system takes. False when a write failed: on a disk file the
  // pieces before the one it failed in are kept whole and the rest is
  // taken back, so the file ends where that piece began. kept tells how
  // many pieces the file keeps (all of them when the write succeeded).
  bool WritePieces(std::string_view data, std::span<const std::uint32_t> starts, std::size_t& kept);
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
