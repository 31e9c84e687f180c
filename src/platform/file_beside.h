// Files written beside their target: a new file is made under a temporary
// name in the target's directory, remembered among the pending files (so an
// end of the program before it is whole removes it), written through the
// file layer's write function, and takes the target's place only when it is
// whole. The program's saves and Writes and the tools' outputs are all made
// this way.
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

// Finds the file the DOS name means for a created file to replace (or the
// path a new one takes); false when the name resolves to nothing.
bool FindTarget(std::string_view dos_name, Target& target);
// Does the same for a host path, taken as it is written.
bool FindHostTarget(const std::string& path, Target& target);

// Creates a temporary file in the target's directory, with the permission
// bits of the file it is to replace, remembered in slot until it is
// forgotten. -1 (errno set) when none can be made.
int OpenBeside(const Target& target, std::string& temp_path, int& slot);

// Finishes a file written under temp_path beside its target. When ok, syncs
// and closes it and renames it over the target; otherwise, or on any failure
// there, it is closed and removed and the target stays as it is. A name that
// has become anything but a regular file is never replaced. Either way the
// temporary file is no longer pending (temp_path emptied, slot forgotten).
// True when the file took the target's place.
bool PutInPlace(int fd, bool ok, std::string& temp_path, int& slot, const std::string& target_path);

// A whole file written beside its target, for a caller that puts several
// files in place together once all of them are written. One that never
// takes its place is removed when the object goes.
class FileBeside {
 public:
  // How a Write came out.
  enum class End {
    kWritten,     // whole, synced and closed, waiting to be put in place
    kNotCreated,  // no temporary file could be made beside the target
    kNotWritten,  // writing, syncing or closing it failed; it is removed
  };

  FileBeside() = default;
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  ~FileBeside() { Remove(); }

  // Writes bytes whole to a new temporary file beside the file at the host
  // path, with the permission bits of the file it is to replace (a new one:
  // 0666 less the umask). errno tells why when it fails.
  [[nodiscard]] End Write(const std::string& path, std::string_view bytes);
  // Renames the file written over its target; false (errno set) when that
  // fails or the target has become anything but a regular file. The file
  // then stays, to be removed.
  [[nodiscard]] bool PutInPlace();
  // Removes the file written, when it has not taken its place.
  void Remove();

 private:
  std::string temp_path_;  // empty when there is no file waiting
  int slot_ = -1;          // the temporary file among those pending
  std::string target_path_;
};

}  // namespace grimwell::platform
