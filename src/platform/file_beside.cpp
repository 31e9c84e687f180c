/*
 * Puts new contents in a temporary file in the target's own directory and renames it over the
 * target, so the target's name leads to the old file or the whole new one. The bytes are synced
 * before the rename. Callers that write through a descriptor pair OpenBeside with the free
 * PutInPlace; FileBeside ends its Write with a closed file, so that the rename can wait for other
 * files.
 */
#include "platform/file_beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/dos_names.h"
#include "platform/file_writes.h"
#include "platform/pending_files.h"

namespace grimwell::platform {

bool FindTarget(std::string_view dos_name, Target& target) {
  return FindHostTarget(ResolveForCreate(dos_name), target);
}

bool FindHostTarget(const std::string& path, Target& target) {
  target.path = path;
  if (target.path.empty()) return false;
  target.exists = ::stat(target.path.c_str(), &target.st) == 0;
  if (target.exists) {
    // rename replaces a link itself rather than the file it names, so links are followed here.
    // When realpath fails, the path stays as given.
    char* real = ::realpath(target.path.c_str(), nullptr);
    if (real != nullptr) {
      target.path = real;
      std::free(real);
    }
  }
  return true;
}

int OpenBeside(const Target& target, std::string& temp_path, int& slot) {
  std::string dir, last;
  SplitLast(target.path, dir, last);
  std::random_device rd;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp_path = dir + "." + last + ".tmp" + std::to_string(rd() % 1000000);
    fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses a name already taken with EEXIST, and only then is another number worth
    // drawing.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temp_path.clear();
    return -1;
  }
  // The umask has cut the mode given to open, so the old file's bits are set outright; 07777
  // leaves out the file type.
  if (target.exists) ::fchmod(fd, target.st.st_mode & 07777);
  slot = RememberPendingFile(temp_path);
  return fd;
}

namespace {

// Syncs and closes a file written whole (ok), or only closes it; returns
// whether the sync and the close both succeeded (false when not ok).
bool CloseSynced(int fd, bool ok) {
  if (!ok) {
    ::close(fd);
    return false;
  }
  ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Renames the file at temp_path over target_path, unless the name there has
// become anything but a regular file; returns false, errno set, when it
// does not.
bool MoveOver(const std::string& temp_path, const std::string& target_path) {
  struct stat st {};
  // rename would replace a FIFO or device without complaint. A missing target fails stat and goes
  // on to the rename.
  if (::stat(target_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  return ::rename(temp_path.c_str(), target_path.c_str()) == 0;
}

}  // namespace

bool PutInPlace(int fd, bool ok, std::string& temp_path, int& slot,
                const std::string& target_path) {
  ok = CloseSynced(fd, ok) && MoveOver(temp_path, target_path);
  if (!ok) ::unlink(temp_path.c_str());
  temp_path.clear();
  // Forgotten only after the rename or unlink, so the file stays pending while its temporary name
  // may exist.
  ForgetPendingFile(slot);
  return ok;
}

FileBeside::End FileBeside::Write(const std::string& path, std::string_view bytes) {
  Remove();
  Target target;
  if (!FindHostTarget(path, target)) {
    errno = ENOENT;
    return End::kNotCreated;
  }
  const int fd = OpenBeside(target, temp_path_, slot_);
  if (fd < 0) return End::kNotCreated;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  // Kept because the close and unlink below can change errno; once all bytes are written, the
  // sync's or close's errno counts instead.
  int error_number = errno;
  if (!CloseSynced(fd, written)) {
    if (written) error_number = errno;
    Remove();
    errno = error_number;
    return End::kNotWritten;
  }
  target_path_ = target.path;
  return End::kWritten;
}

bool FileBeside::PutInPlace() {
  // On failure temp_path_ stays set, which lets Remove or the destructor unlink the file.
  if (temp_path_.empty() || !MoveOver(temp_path_, target_path_)) return false;
  temp_path_.clear();
  ForgetPendingFile(slot_);
  return true;
}

void FileBeside::Remove() {
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  ForgetPendingFile(slot_);
}

}  // namespace grimwell::platform
