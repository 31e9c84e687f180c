// MappedFile: the bytes of a file mapped into the process's memory, private
// to it, for a reader that wants them without copying them into fresh
// memory (the pages are already in the system's cache).
//
// A mapped file's bytes are the file's own pages, so another process that
// truncated the file or wrote it in place would change them under the
// reader, and touching a page that the file no longer has raises SIGBUS.
// The mapping therefore lives under a read lease on the file: a file that
// another process has open for writing, or on which the system refuses the
// lease, is not mapped (Open gives null and the caller reads the file as
// usual). When another process then opens the file for writing or
// truncates it, the system holds that process back and signals this one;
// the signal's handler copies the bytes into memory of the process's own,
// put at the same addresses, and lets the lease go, so every pointer into
// them stays valid and the bytes stay what they were. Our own saves never
// write a file in place: they write beside it and rename, and the mapped
// file lives on under no name.
//
// The system waits for the lease to be let go for a limited time (45 s by
// default, /proc/sys/fs/lease-break-time). A process stopped for longer
// cannot copy in time: before a stop of its own (job control), the terminal
// copies every mapping first (DetachMappedFiles); a stop it cannot see
// (SIGSTOP, a debugger) may find the file changed when it goes on. A page
// the file has lost by then is mended by the SIGBUS handler to read as
// zeros rather than end the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace grimwell::platform {

class MappedFile {
 public:
  // The regular file the name finds (see dos_names.h), mapped whole and held
  // under a read lease; null when it cannot be had so: no such file, an
  // empty one, a lease refused (another process has the file open for
  // writing, the process may not take a lease on it, the file system has
  // none), every mapping slot taken, or the mapping refused.
  static std::unique_ptr<MappedFile> Open(std::string_view dos_name);

  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  // Unmaps the bytes and lets the file go.
  ~MappedFile();

  // The file's bytes as they were at Open, writable (the writes stay in
  // this process), valid until the MappedFile ends; Size of them.
  std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // Whether the bytes are still the file's pages under the lease (false
  // once they have been copied into the process's own memory).
  bool Leased() const;

 private:
  MappedFile(std::uint8_t* data, std::size_t size, int slot)
      : data_(data), size_(size), slot_(slot) {}

  std::uint8_t* data_;
  std::size_t size_;
  int slot_;
};

// Copies the bytes of every mapped file into the process's own memory (at
// the same addresses) and lets the files go: before the process stops for
// longer than the system waits for a lease.
void DetachMappedFiles();

// For a SIGBUS handler: whether the address lies in the bytes of a mapped
// file; its page is then made to read as zeros (the file lost it), so that
// the access that faulted can go on. Safe in a signal handler.
bool MendMappedFault(const void* address);

}  // namespace grimwell::platform
