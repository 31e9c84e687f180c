/*
 * Makes the special files with direct system calls and reports failure by value. The three makers
 * return false, while SmallDisk notes a reason and stays unmounted. One flag, set only after the
 * mount has succeeded, tells a test whether it may use the disk and tells the destructor whether
 * there is a mount to undo.
 */
#include "support/special_files.h"

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace grimwell::testing {

bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  // The array must also hold the closing NUL, so a path exactly as long as sun_path is refused
  // too.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

bool MakeNullDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
}

bool MakeFullDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0;
}

SmallDisk::SmallDisk(const std::string& path, std::size_t size, Access access) : path_(path) {
  if (::geteuid() != 0) {
    why_not_ = "mounting a small tmpfs needs root";
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(path_, ec);
  if (ec) {
    why_not_ = "cannot make " + path_ + ": " + ec.message();
    return;
  }
  const std::string options = "size=" + std::to_string(size) + ",mode=0755";
  unsigned long flags = MS_NOSUID | MS_NODEV;
  if (access == Access::kReadOnly) flags |= MS_RDONLY;
  if (::mount("tmpfs", path_.c_str(), "tmpfs", flags, options.c_str()) != 0) {
    why_not_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // Unmounting comes first because a mount point cannot be removed; MNT_DETACH takes it off the
  // tree even with a file on it still open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

}  // namespace grimwell::testing
