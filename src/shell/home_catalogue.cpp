#include "shell/home_catalogue.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace grimwell {
namespace {

namespace fs = std::filesystem;

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Copies demo into a new directory beside target and renames it to target.
// Every file and folder of the copy is the user's to change, whatever the
// installed files' modes.
bool CopyInto(const fs::path& demo, const fs::path& target, std::string& error) {
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".new-XXXXXX"));
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder beside " + target.string() + ": " + std::strerror(errno);
    return false;
  }
  const fs::path made = pattern;
  std::error_code ec;
  // The folder opens as the demo's does (mkdtemp made it private).
  fs::permissions(made, fs::status(demo, ec).permissions() | fs::perms::owner_all, ec);
  if (!ec) fs::copy(demo, made, fs::copy_options::recursive, ec);
  if (!ec) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(made, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write,
                      fs::perm_options::add, ec);
      if (ec) break;
    }
  }
  if (!ec) fs::rename(made, target, ec);
  if (ec) {
    const std::error_code copy_error = ec;
    fs::remove_all(made, ec);
    // Another start made it meanwhile: that one is the catalogue.
    if (fs::is_directory(target)) return true;
    error = "cannot copy " + demo.string() + " to " + target.string() + ": " + copy_error.message();
    return false;
  }
  return true;
}

}  // namespace

std::string InstalledDemoCatalogue() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return (program.parent_path().parent_path() / "share" / "grimwell" / "demo").string();
}

bool EnterHomeCatalogue(const std::string& demo, std::string& error) {
  const std::string home = HomeDirectory();
  if (home.empty()) {
    error = "no home directory (HOME is not set)";
    return false;
  }
  const fs::path target = fs::path(home) / "spells";
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec))) {
    if (demo.empty() || !fs::is_directory(demo, ec)) {
      error = "no demo catalogue at '" + demo + "' to copy to " + target.string();
      return false;
    }
    if (!CopyInto(demo, target, error)) return false;
  }
  if (chdir(target.c_str()) != 0) {
    error =
        "cannot enter the catalogue directory '" + target.string() + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace grimwell
