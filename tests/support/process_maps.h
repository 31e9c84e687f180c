// What /proc/self/maps and /proc/self/smaps tell of the test process's own
// mappings: whether a file is mapped, and how much of a mapping has become
// memory of the process's own (pages written, and so copied).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace grimwell::testing {

// Whether some mapping of the process is the file at path (links resolved).
bool MapsFile(const std::string& path);

// Whether the mapping that holds address is of the file at path.
bool MapsFileAt(const void* address, const std::string& path);

// The "Anonymous:" kB of the mapping that holds address (its pages that are
// the process's own rather than a file's); -1 when no mapping holds it.
std::int64_t AnonymousKb(const void* address);

// Whether the system gives this process a read lease on a file in dir (a
// file system without leases, or leases turned off, gives none: the program
// then loads an index by copying it, and the tests of the mapped load have
// nothing to test there).
bool LeasesGiven(const std::filesystem::path& dir);

}  // namespace grimwell::testing

// For a test of the mapped load: skipped, with the reason, where dir (a
// TempDir) gives no leases.
#define GRIMWELL_SKIP_WITHOUT_LEASES(dir)                                         \
  if (!::grimwell::testing::LeasesGiven((dir).Path()))                            \
  GTEST_SKIP() << "this file system gives no read leases (an index is loaded by " \
                  "copying it there)"
