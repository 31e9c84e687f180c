// A file written whole under a temporary name beside its target, for the
// tools to rename over the target once everything it belongs with is
// written.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace grimwell::catalogue_json {

// Where writing a temporary file stopped.
enum class TempFailure { kNone, kCreate, kWrite };

struct TempFile {
  std::string path;  // the file written; empty when it failed (nothing is left)
  TempFailure failure = TempFailure::kNone;
  int error_number = 0;  // errno of the failure
};

// Writes bytes to a new file ".NAME.XXXXXX" in dir, NAME being target_name,
// with the permission bits mode (less the umask unless keep_mode: an
// existing file's bits), synced and closed.
[[nodiscard]] TempFile WriteTempFile(const std::filesystem::path& dir,
                                     const std::string& target_name, std::string_view bytes,
                                     mode_t mode, bool keep_mode);

}  // namespace grimwell::catalogue_json
