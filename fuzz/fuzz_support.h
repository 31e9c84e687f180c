// Shared pieces of the fuzz targets: a scratch directory of the process's
// own that is the current directory while one input runs (libFuzzer's own
// paths stay relative to where it was started), files written into it, and
// the check that turns a broken promise into a crash report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grimwell::fuzz {

// Creates the scratch directory (once per process).
void MakeScratchDirectory();

// The scratch directory is the current directory while this lives.
class InScratchDirectory {
 public:
  InScratchDirectory();
  ~InScratchDirectory();
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  int old_cwd_;
};
// The scratch directory's path, ending in "/".
const std::string& ScratchDirectory();

// Writes the bytes as the named file of the scratch directory.
void WriteScratchFile(const std::string& name, std::string_view bytes);
// The bytes of a file of the scratch directory; empty when it is missing.
std::string ReadScratchFile(const std::string& name);
void RemoveScratchFile(const std::string& name);

// Reports the broken promise on standard error and aborts, so libFuzzer
// keeps the input that broke it.
[[noreturn]] void Broken(const char* what, const char* file, int line);

}  // namespace grimwell::fuzz

#define FUZZ_CHECK(cond)                                              \
  do {                                                                \
    if (!(cond)) ::grimwell::fuzz::Broken(#cond, __FILE__, __LINE__); \
  } while (0)
