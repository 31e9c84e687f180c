// Files of the kinds a real machine gives a test: a unix socket bound under a
// name, device nodes, and a small tmpfs disk that fills up after a few KiB.
#pragma once

#include <cstddef>
#include <string>

namespace grimwell::testing {

// Binds a unix socket at path and closes it again: the socket file stays.
bool MakeSocket(const std::string& path);

// Character devices made at path as /dev/null (takes every byte) and
// /dev/full (takes none: every write fails with ENOSPC) are made, so that a
// test writes to a device of its own, never to the machine's. Needs root;
// false where the node cannot be made.
bool MakeNullDevice(const std::string& path);
bool MakeFullDevice(const std::string& path);

// A tmpfs of size bytes mounted on a new directory at path, unmounted (and
// the directory removed) at the end; mounted read-only when asked, a disk
// that refuses every new file whoever asks, root included. Mounting needs
// root; where it cannot be had, Usable() is false and WhyNot() says why.
class SmallDisk {
 public:
  enum class Access { kReadWrite, kReadOnly };
  SmallDisk(const std::string& path, std::size_t size, Access access = Access::kReadWrite);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Usable() const { return mounted_; }
  const std::string& WhyNot() const { return why_not_; }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace grimwell::testing
