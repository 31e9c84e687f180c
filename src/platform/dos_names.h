// DOS file names on Linux: names with "\" or "/" separators found without
// regard to letter case when they do not exist as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grimwell::platform {

// Returns the name with every "\" turned into "/" and the dots that end a component
// dropped, as DOS reads them: "NEWNAME." names NEWNAME ("." and ".." stay).
std::string HostPath(std::string_view dos_name);
// Returns the path of the existing file or directory the name means: as written, or
// else component by component without regard to letter case. Empty when
// there is none.
std::string ResolveExisting(std::string_view dos_name);
// Returns the path a new file of that name is created at: the existing file when
// there is one, else its directory resolved as above and the last component
// as given.
std::string ResolveForCreate(std::string_view dos_name);
// Tells whether the name finds a file (directories do not count).
bool FileExists(std::string_view dos_name);
// Opens the regular file (or link to one) the name finds for reading, close
// on exec; -1 when there is none. A FIFO or a device named there is refused
// without waiting for it.
int OpenRegularFile(std::string_view dos_name);
// Does the same, also giving the file's size in bytes.
int OpenRegularFile(std::string_view dos_name, std::int64_t& size);

// Splits a host path into its directory part ("" for none, else ending in
// "/") and its last component.
void SplitLast(const std::string& path, std::string& dir, std::string& last);

}  // namespace grimwell::platform
