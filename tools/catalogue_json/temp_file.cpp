/*
 * Creates a uniquely named hidden file in the given directory, sets its permission bits, writes
 * and syncs all bytes, and removes the file again on any failure after its creation, so a returned
 * path stands for a complete file.
 */
#include "catalogue_json/temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace grimwell::catalogue_json {

TempFile WriteTempFile(const std::filesystem::path& dir, const std::string& target_name,
                       std::string_view bytes, mode_t mode, bool keep_mode) {
  TempFile out;
  std::string hidden = ".";
  hidden += target_name;
  hidden += ".XXXXXX";
  std::string pattern = (dir / hidden).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    out.failure = TempFailure::kCreate;
    out.error_number = errno;
    return out;
  }
  if (!keep_mode) {
    // umask can be read only by setting it, so it is put back at once; 0666 under 022 becomes
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok) ok = ::fsync(fd) == 0;
  // Saved now because close and unlink can overwrite errno.
  int error_number = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (!ok) {
    ::unlink(pattern.c_str());
    out.failure = TempFailure::kWrite;
    out.error_number = error_number;
    return out;
  }
  out.path = pattern;
  return out;
}

}  // namespace grimwell::catalogue_json
