#include "platform/file_beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/dos_names.h"
#include "platform/pending_files.h"

namespace grimwell::platform {

bool FindTarget(std::string_view dos_name, Target& target) {
  target.path = ResolveForCreate(dos_name);
  if (target.path.empty()) return false;
  target.exists = ::stat(target.path.c_str(), &target.st) == 0;
  if (target.exists) {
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
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temp_path.clear();
    return -1;
  }
  if (target.exists) ::fchmod(fd, target.st.st_mode & 07777);
  slot = RememberPendingFile(temp_path);
  return fd;
}

bool PutInPlace(int fd, bool ok, std::string& temp_path, int& slot,
                const std::string& target_path) {
  if (ok) {
    ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    struct stat st {};
    if (ok && ::stat(target_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ok = false;
    ok = ok && ::rename(temp_path.c_str(), target_path.c_str()) == 0;
    if (!ok) ::unlink(temp_path.c_str());
  } else {
    ::close(fd);
    ::unlink(temp_path.c_str());
  }
  temp_path.clear();
  ForgetPendingFile(slot);
  return ok;
}

}  // namespace grimwell::platform
