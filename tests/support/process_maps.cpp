/*
 * Answers questions about this process's mappings by reading the kernel's text under /proc/self,
 * and finds out by trying whether read leases are given. Parse turns a line into an address range
 * and a path for the three mapping queries. They read the list afresh, so an answer holds only for
 * the moment of the call.
 */
#include "support/process_maps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace grimwell::testing {
namespace {

// The kernel lists mapped files by resolved absolute path, so a name must take that form before
// the texts are compared. If it can't be resolved, it comes back unchanged.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? path : real.string();
}

// A line of /proc/self/maps: "start-end perms offset dev inode   path".
struct MapLine {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::string path;
};

// "1000-3000 r--p 0 08:01 42 /a b" gives start 0x1000, end 0x3000 and path "/a b", spaces kept.
// The end is exclusive: 0x2fff is inside, 0x3000 is not.
bool Parse(const std::string& line, MapLine& out) {
  std::istringstream in(line);
  std::string range, perms, offset, dev, inode;
  if (!(in >> range >> perms >> offset >> dev >> inode)) return false;
  const std::size_t dash = range.find('-');
  if (dash == std::string::npos) return false;
  out.start = std::stoull(range.substr(0, dash), nullptr, 16);
  out.end = std::stoull(range.substr(dash + 1), nullptr, 16);
  std::getline(in >> std::ws, out.path);
  return true;
}

}  // namespace

bool MapsFile(const std::string& path) {
  const std::string real = Canonical(path);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  MapLine map;
  while (std::getline(maps, line)) {
    if (Parse(line, map) && map.path == real) return true;
  }
  return false;
}

bool MapsFileAt(const void* address, const std::string& path) {
  const std::string real = Canonical(path);
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  MapLine map;
  while (std::getline(maps, line)) {
    if (Parse(line, map) && at >= map.start && at < map.end) return map.path == real;
  }
  return false;
}

std::int64_t AnonymousKb(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  MapLine map;
  while (std::getline(smaps, line)) {
    // A mapping's first line is its maps line; the fields follow it.
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') != std::string::npos && Parse(line, map)) {
      // "Anonymous:" also begins with a hex digit, so the first character alone can't tell a field
      // from a new mapping; the dash and Parse decide.
      inside = at >= map.start && at < map.end;
    } else if (inside && line.rfind("Anonymous:", 0) == 0) {
      // The prefix is 10 characters long; stoll skips the blanks and stops before "kB".
      return std::stoll(line.substr(10));
    }
  }
  return -1;
}

bool LeasesGiven(const std::filesystem::path& dir) {
  const std::string probe = (dir / ".lease-probe").string();
  { std::ofstream(probe) << "x"; }
  // The writing stream is closed by now: a read lease is refused while the file is open for
  // writing, and needs a read-only descriptor.
  const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
  const bool given = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
  if (given) ::fcntl(fd, F_SETLEASE, F_UNLCK);
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return given;
}

}  // namespace grimwell::testing
