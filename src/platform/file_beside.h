// Files written beside their target: a new file is made under a temporary
// name in the target's directory, remembered among the pending files, and
// takes the target's place only when it is whole.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace grimwell::platform {

// The file a created file is to take the place of.
struct Target {
  std::string path;  // links followed: the file a link names is the one replaced
  bool exists = false;
  struct stat st {};
};

// Finds the file the name means for a created file to replace (or the path
// a new one takes); false when the name resolves to nothing.
bool FindTarget(std::string_view dos_name, Target& target);

// Creates a temporary file in the target's directory, with the permission
// bits of the file it is to replace, remembered in slot until it is
// forgotten. -1 when none can be made.
int OpenBeside(const Target& target, std::string& temp_path, int& slot);

// Finishes a file written under temp_path beside its target. When ok, syncs
// and closes it and renames it over the target; otherwise, or on any failure
// there, it is closed and removed and the target stays as it is. A name that
// has become anything but a regular file is never replaced. Either way the
// temporary file is no longer pending (temp_path emptied, slot forgotten).
// True when the file took the target's place.
bool PutInPlace(int fd, bool ok, std::string& temp_path, int& slot, const std::string& target_path);

}  // namespace grimwell::platform
