#include "platform/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace grimwell::platform {
namespace {

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Finds an entry of dir whose name equals name without regard to case and
// sets found to it; returns false when dir cannot be opened or holds none.
bool FindCaseless(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Cuts the dots that end the component beginning at start: DOS names a
// file "NEWNAME." as NEWNAME. A component of dots alone ("." or "..") stays.
void DropTrailingDots(std::string& path, std::size_t start) {
  std::size_t end = path.size();
  while (end > start && path[end - 1] == '.') --end;
  if (end > start) path.resize(end);
}

}  // namespace

std::string HostPath(std::string_view dos_name) {
  std::string p;
  p.reserve(dos_name.size());
  std::size_t component = 0;  // where the last component begins in p
  for (const char c : dos_name) {
    if (c == '\\' || c == '/') {
      DropTrailingDots(p, component);
      p += '/';
      component = p.size();
    } else {
      p += c;
    }
  }
  DropTrailingDots(p, component);
  return p;
}

std::string ResolveExisting(std::string_view dos_name) {
  std::string path = HostPath(dos_name);
  if (path.empty()) return {};
  if (PathExists(path)) return path;
  // Walk the components, matching each without regard to case.
  std::string resolved;
  std::size_t i = 0;
  if (path[0] == '/') {
    resolved = "/";
    i = 1;
  }
  while (i <= path.size()) {
    const auto next = path.find('/', i);
    const std::string comp =
        path.substr(i, next == std::string::npos ? std::string::npos : next - i);
    i = next == std::string::npos ? path.size() + 1 : next + 1;
    if (comp.empty()) continue;
    std::string candidate = resolved.empty() ? comp : Join(resolved, comp);
    if (comp == "." || comp == ".." || PathExists(candidate)) {
      resolved = candidate;
      continue;
    }
    std::string found;
    if (!FindCaseless(resolved, comp, found)) return {};
    resolved = resolved.empty() ? found : Join(resolved, found);
  }
  return PathExists(resolved) ? resolved : std::string();
}

std::string ResolveForCreate(std::string_view dos_name) {
  std::string existing = ResolveExisting(dos_name);
  if (!existing.empty()) return existing;
  std::string path = HostPath(dos_name);
  std::string dir, last;
  SplitLast(path, dir, last);
  if (dir.empty() || dir == "/") return path;
  std::string dir_found = ResolveExisting(dir);
  if (dir_found.empty()) return path;
  return Join(dir_found, last);
}

bool FileExists(std::string_view dos_name) {
  const std::string path = ResolveExisting(dos_name);
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void SplitLast(const std::string& path, std::string& dir, std::string& last) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    dir.clear();
    last = path;
  } else {
    dir = path.substr(0, slash + 1);
    last = path.substr(slash + 1);
  }
}

// Opens the existing regular file of a DOS name for reading and sets size to
// its length; returns the descriptor, or -1 when there is no such file or it
// is not a regular file. The open does not wait: a FIFO (or a device) named
// where a file belongs would otherwise wait for a writer for ever.
int OpenRegularFile(std::string_view dos_name, std::int64_t& size) {
  const std::string path = ResolveExisting(dos_name);
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return -1;
  }
  size = st.st_size;
  return fd;
}

int OpenRegularFile(std::string_view dos_name) {
  std::int64_t size = 0;
  return OpenRegularFile(dos_name, size);
}

}  // namespace grimwell::platform
