/*
 * Scans the kernel's list of the process's mappings for a range that holds the address; if the
 * list cannot be opened, the answer is false.
 */
#include "support/process_maps.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace grimwell::testing {

bool Mapped(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  // Each line begins "start-end ".
  while (std::getline(maps, line)) {
    std::istringstream in(line);
    std::string range;
    if (!(in >> range)) continue;
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) continue;
    const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
    const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
    // The end is exclusive: in 1000-2000, 1fff is inside and 2000 is not.
    if (at >= start && at < end) return true;
  }
  return false;
}

}  // namespace grimwell::testing
